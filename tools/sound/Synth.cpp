/*
 * Turns a JSON recipe into a checked Recipe and renders that into samples. ParseRecipe fills
 * structs that already hold their defaults, passing one Reader down through the voice, envelope
 * and note readers so that the first error survives. Note times and the recipe's length are
 * converted from beats to seconds while parsing, so rendering deals in seconds alone. Render then
 * adds up the notes, each run through oscillator or noise, filter and envelope, and applies echo,
 * levelling and a closing fade in that order. The noise state passes from note to note within a
 * voice, so the order of notes affects the sound.
 */
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <nlohmann/json.hpp>

namespace sound {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Errors carry the path of the field they are about ("voices[1].notes[0].note").
struct Reader {
    // Both strings belong to the caller and must outlive the Reader.
    const std::string& file;
    std::string& error;
    // Keeps the first error and ignores later ones, so an outer reader may add a general message
    // without hiding the precise one. It returns false so that callers can fail and return in one
    // statement.
    bool Fail(const std::string& field, const std::string& why) {
        if (error.empty()) {
            error = file + ": " + field + ": " + why;
        }
        return false;
    }
    // A missing key counts as success and leaves `out` untouched, which is how defaults survive.
    // The range includes both ends. `out` is assigned before the range check, so after a failure
    // it may hold the refused value.
    bool Number(const json& node, const char* key, const std::string& at, double& out, double low,
                double high) {
        if (!node.contains(key)) {
            return true;
        }
        const std::string field = at.empty() ? key : at + "." + key;
        if (!node[key].is_number()) {
            return Fail(field, "expected a number");
        }
        out = node[key].get<double>();
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        if (!(out >= low && out <= high)) {
            return Fail(field, std::to_string(out) + " is outside " + std::to_string(low) +
                                   " ... " + std::to_string(high));
        }
        return true;
    }
};

// Envelope times are plain seconds and are not scaled by the tempo, unlike the times of notes.
bool ReadEnvelope(Reader& r, const json& node, const std::string& at, Envelope& e) {
    if (!node.is_object()) {
        return r.Fail(at, "expected an object");
    }
    return r.Number(node, "attack", at, e.attack, 0.0, 10.0) &&
           r.Number(node, "decay", at, e.decay, 0.0, 10.0) &&
           r.Number(node, "sustain", at, e.sustain, 0.0, 1.0) &&
           r.Number(node, "release", at, e.release, 0.0, 10.0);
}

// Appends to `out` with times already in seconds. On failure `out` may hold the notes read so far,
// so the caller must drop it.
bool ReadNotes(Reader& r, const json& list, const std::string& at, double secondsPerBeat,
               std::vector<Note>& out) {
    if (!list.is_array()) {
        return r.Fail(at, "expected a list of notes");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& n = list[i];
        const std::string field = at + "[" + std::to_string(i) + "]";
        if (!n.is_object()) {
            return r.Fail(field, "expected an object");
        }
        Note note;
        // The default is 0.1 seconds, expressed in beats because the length is multiplied back
        // below. At 120 bpm a beat is 0.5 s, so this is 0.2 beats and ends up as 0.1 s again.
        double length = 0.1 / secondsPerBeat;
        double when = 0.0;
        if (!r.Number(n, "at", field, when, 0.0, 3600.0) ||
            !r.Number(n, "length", field, length, 0.0, 3600.0) ||
            !r.Number(n, "gain", field, note.gain, 0.0, 4.0)) {
            return false;
        }
        note.at = when * secondsPerBeat;
        note.length = length * secondsPerBeat;
        // "note": a name, a MIDI number or a chord of either; or "hz".
        std::vector<double> pitches;
        if (n.contains("hz")) {
            double hz = 0.0;
            if (!r.Number(n, "hz", field, hz, 1.0, 20000.0)) {
                return false;
            }
            pitches.push_back(hz);
        } else if (n.contains("note")) {
            // A single note is wrapped in a list so that it takes the same path as a chord.
            const json names = n["note"].is_array() ? n["note"] : json::array({n["note"]});
            for (const json& name : names) {
                // Numbers are cut to whole MIDI notes and passed on as text, so 60 becomes "60".
                // Other types become an empty string, which NoteToHz answers with 0, and so end in
                // the error below.
                const std::string text = name.is_string()   ? name.get<std::string>()
                                         : name.is_number() ? std::to_string(name.get<int>())
                                                            : "";
                const double hz = NoteToHz(text);
                if (hz <= 0.0) {
                    return r.Fail(field + ".note", "unknown note '" + name.dump() + "'");
                }
                pitches.push_back(hz);
            }
        } else {
            return r.Fail(field, "a note needs \"note\" or \"hz\"");
        }
        // A chord becomes separate notes that share start, length and gain.
        for (double hz : pitches) {
            note.hz = hz;
            out.push_back(note);
        }
    }
    return true;
}

// Fills a Voice that starts with its defaults. Optional parts are read when present, while "notes"
// is required. The notes are gathered in a local list first, so that "repeat" can copy the whole
// group.
bool ReadVoice(Reader& r, const json& v, const std::string& at, double secondsPerBeat,
               Voice& voice) {
    if (!v.is_object()) {
        return r.Fail(at, "expected an object");
    }
    static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                      {"triangle", Wave::Triangle},
                                                      {"square", Wave::Square},
                                                      {"saw", Wave::Saw},
                                                      {"noise", Wave::Noise}};
    if (v.contains("wave")) {
        // A value that is not a string gets the same error as an unknown name.
        const auto found =
            v["wave"].is_string() ? waves.find(v["wave"].get<std::string>()) : waves.end();
        if (found == waves.end()) {
            return r.Fail(at + ".wave", "one of sine, triangle, square, saw, noise");
        }
        voice.wave = found->second;
    }
    if (v.contains("partials")) {
        // Drops the default partial, so a given list replaces it instead of adding to it. A value
        // that is not a list leaves this empty and is caught after the loop.
        voice.partials.clear();
        const json& list = v["partials"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            const json& p = list[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                p[0].get<double>() <= 0.0) {
                return r.Fail(at + ".partials[" + std::to_string(i) + "]",
                              "expected [ratio above 0, level]");
            }
            voice.partials.emplace_back(p[0].get<double>(), p[1].get<double>());
        }
        if (voice.partials.empty()) {
            return r.Fail(at + ".partials", "expected a list of [ratio, level]");
        }
    }
    if (!r.Number(v, "gain", at, voice.gain, 0.0, 4.0)) {
        return false;
    }
    if (v.contains("seed")) {
        if (!v["seed"].is_number_unsigned()) {
            return r.Fail(at + ".seed", "expected a whole number");
        }
        // The noise generator works by shifts and XOR, so a state of 0 would stay 0 for ever; seed
        // 0 therefore becomes 1.
        voice.seed = std::max(1u, v["seed"].get<unsigned>());
    }
    if (v.contains("envelope") &&
        !ReadEnvelope(r, v["envelope"], at + ".envelope", voice.envelope)) {
        return false;
    }
    if (v.contains("glide")) {
        const json& g = v["glide"];
        if (!g.is_object()) {
            return r.Fail(at + ".glide", "expected an object");
        }
        // The glide target is a ratio and must stay above 0, because RenderNote raises it to a
        // power between 0 and 1.
        if (!r.Number(g, "to", at + ".glide", voice.glideTo, 0.01, 100.0) ||
            !r.Number(g, "time", at + ".glide", voice.glideTime, 0.0, 60.0)) {
            return false;
        }
    }
    if (v.contains("vibrato")) {
        const json& g = v["vibrato"];
        if (!g.is_object()) {
            return r.Fail(at + ".vibrato", "expected an object");
        }
        if (!r.Number(g, "hz", at + ".vibrato", voice.vibratoHz, 0.0, 50.0) ||
            !r.Number(g, "cents", at + ".vibrato", voice.vibratoCents, 0.0, 1200.0)) {
            return false;
        }
    }
    if (v.contains("filter")) {
        const json& f = v["filter"];
        static const std::map<std::string, FilterType> types = {{"lowpass", FilterType::Lowpass},
                                                                {"highpass", FilterType::Highpass},
                                                                {"bandpass", FilterType::Bandpass}};
        // Unlike cutoff and q, the type has no default once a filter is given; a filter that is
        // not an object ends in the same error.
        const auto found = f.is_object() && f.contains("type") && f["type"].is_string()
                               ? types.find(f["type"].get<std::string>())
                               : types.end();
        if (found == types.end()) {
            return r.Fail(at + ".filter.type", "one of lowpass, highpass, bandpass");
        }
        voice.filter = found->second;
        if (!r.Number(f, "cutoff", at + ".filter", voice.cutoff, 10.0, 20000.0) ||
            !r.Number(f, "q", at + ".filter", voice.q, 0.1, 20.0)) {
            return false;
        }
    }
    if (!v.contains("notes")) {
        return r.Fail(at + ".notes", "missing");
    }
    std::vector<Note> notes;
    if (!ReadNotes(r, v["notes"], at + ".notes", secondsPerBeat, notes)) {
        return false;
    }
    // "repeat": the notes again every so many beats (or seconds).
    double times = 1.0;
    double every = 0.0;
    if (v.contains("repeat")) {
        const json& rep = v["repeat"];
        if (!rep.is_object()) {
            return r.Fail(at + ".repeat", "expected an object");
        }
        if (!r.Number(rep, "times", at + ".repeat", times, 1.0, 1000.0) ||
            !r.Number(rep, "every", at + ".repeat", every, 0.0, 3600.0)) {
            return false;
        }
    }
    // The count includes the first playing, and a fraction is cut off. With times 3, every 4 and
    // 120 bpm, the copies are shifted by 0, 2 and 4 seconds.
    for (int k = 0; k < static_cast<int>(times); ++k) {
        for (Note note : notes) {
            note.at += k * every * secondsPerBeat;
            voice.notes.push_back(note);
        }
    }
    return true;
}

// An RBJ biquad.
struct Biquad {
    // These starting values pass the input through unchanged, which is what FilterType::None
    // relies on when the constructor returns early.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. They start at zero, so each sound needs a filter object of
    // its own.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(FilterType type, double cutoff, double q, int rate) {
        if (type == FilterType::None) {
            return;
        }
        // The cutoff is held below half the sample rate, beyond which the formulas no longer
        // describe the wanted filter. At a rate of 8000 the cap is 3600 Hz.
        const double w = kTwoPi * std::min(cutoff, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        switch (type) {
            case FilterType::Lowpass:
                b0 = (1.0 - c) / 2.0;
                b1 = 1.0 - c;
                b2 = b0;
                break;
            case FilterType::Highpass:
                b0 = (1.0 + c) / 2.0;
                b1 = -(1.0 + c);
                b2 = b0;
                break;
            default:  // bandpass, peak gain 1
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break;
        }
        // Dividing by a0 here spares the per-sample code that division.
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    // Must be called once per sample, in order, since each output depends on the two before it.
    // The older values are moved along before the newer ones are overwritten.
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Level of a note `t` seconds after its start, where `held` is the time before the release begins.
// The release fades from whatever level was reached at `held`, so a note let go during its attack
// does not jump.
double EnvelopeAt(const Envelope& e, double t, double held) {
    const auto level = [&e](double s) {
        // With an attack of 0 this branch is not entered, which also avoids dividing by zero; the
        // decay test below works the same way.
        if (s < e.attack) {
            const double x = s / e.attack;
            return x * x * (3.0 - 2.0 * x);  // a smooth start: no click
        }
        const double d = s - e.attack;
        if (d < e.decay) {
            // Falls quickly at first, then eases into the sustain level. With sustain 0.2, halfway
            // through the decay gives 0.2 + 0.8 * 0.25 = 0.4.
            const double x = 1.0 - d / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < held) {
        return level(t);
    }
    if (e.release <= 0.0) {
        return 0.0;
    }
    const double x = 1.0 - (t - held) / e.release;
    // The cut at 0 matters because x is squared: past the end of the release the level would
    // otherwise rise again.
    return x <= 0.0 ? 0.0 : level(held) * x * x;
}

// Takes the phase in radians and returns a value between -1 and 1. The phase must not be negative,
// or the saw would leave that range.
double Oscillator(Wave wave, double phase) {
    const double s = std::sin(phase);
    switch (wave) {
        case Wave::Triangle:
            // The arcsine unfolds the sine into straight slopes between -pi/2 and pi/2, which the
            // factor scales to -1 and 1.
            return 2.0 / std::numbers::pi * std::asin(s);
        case Wave::Square:
            return std::tanh(3.0 * s);  // rounded corners, kinder to the ear than a hard edge
        case Wave::Saw: {
            // The position within the cycle, from 0 up to 1. The saw therefore starts at -1, while
            // the other shapes start at 0.
            const double x = std::fmod(phase, kTwoPi) / kTwoPi;
            return 2.0 * x - 1.0;
        }
        default:
            return s;
    }
}

// One note of a voice, from its start to the end of its release.
std::vector<double> RenderNote(const Voice& v, const Note& n, double pitch, int rate,
                               unsigned& noise) {
    // The release comes on top of the length, so the buffer covers the whole fade.
    const double seconds = n.length + v.envelope.release;
    // The small subtraction absorbs rounding error: a product of 6615.0000000001 gives 6615
    // samples, not 6616.
    const auto count = static_cast<size_t>(std::ceil(seconds * rate - 1e-6));
    std::vector<double> out(count);
    std::vector<double> phases(v.partials.size(), 0.0);
    // The cutoff moves with the pitch, so a variant keeps its tone colour; for noise this is the
    // one place where pitch has an effect.
    Biquad filter(v.filter, v.cutoff * (v.filter == FilterType::None ? 1.0 : pitch), v.q, rate);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double hz = n.hz * pitch;
        if (v.glideTime > 0.0) {
            // The exponent runs from 0 to 1 and then stays there. With glideTo 0.5 over 0.2 s, the
            // factor at 0.1 s is 0.5^0.5, about 0.71, and from 0.2 s on it is 0.5.
            hz *= std::pow(v.glideTo, std::min(t / v.glideTime, 1.0));
        }
        if (v.vibratoHz > 0.0) {
            // 1200 cents make an octave, so 100 cents swing the pitch a semitone up and down.
            hz *= std::pow(2.0, v.vibratoCents / 1200.0 * std::sin(kTwoPi * v.vibratoHz * t));
        }
        double value = 0.0;
        if (v.wave == Wave::Noise) {
            // A xorshift generator. The state is the caller's, so the next note carries on the
            // sequence instead of repeating the same noise.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Dividing by 2^31 maps the 32-bit state to 0 ... 2, and the subtraction centres it on
            // zero.
            value = static_cast<double>(noise) / 2147483648.0 - 1.0;
        } else {
            for (size_t p = 0; p < v.partials.size(); ++p) {
                value += v.partials[p].second * Oscillator(v.wave, phases[p]);
                // The phase is summed step by step instead of being computed from t, so glide and
                // vibrato bend the wave without jumps.
                phases[p] += kTwoPi * hz * v.partials[p].first / rate;
                if (phases[p] > 1e6) {
                    // Removing whole turns leaves the wave unchanged and keeps the phase small
                    // enough for precise additions.
                    phases[p] = std::fmod(phases[p], kTwoPi);
                }
            }
        }
        // The envelope comes after the filter, so the filter's own ringing is faded out with the
        // note.
        out[i] = filter(value) * EnvelopeAt(v.envelope, t, n.length) * v.gain * n.gain;
    }
    return out;
}

}  // namespace

// Text that starts with a digit is read as a MIDI number, otherwise as a letter, an optional
// accidental and an octave. Letters must be capitals, which keeps the note B apart from the flat
// sign b.
double NoteToHz(const std::string& name) {
    if (name.empty()) {
        return 0.0;
    }
    int midi = 0;
    if (std::isdigit(static_cast<unsigned char>(name[0]))) {
        midi = std::atoi(name.c_str());
    } else {
        static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                  {'G', 7}, {'A', 9}, {'B', 11}};
        const auto step = steps.find(name[0]);
        if (step == steps.end()) {
            return 0.0;
        }
        size_t at = 1;
        int semitones = step->second;
        if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
            // The shift may cross an octave: "Cb4" gives 60 - 1 = 59, the same key as "B3".
            semitones += name[at] == '#' ? 1 : -1;
            ++at;
        }
        // The octave is required, so a bare "C" or "F#" is unknown.
        if (at >= name.size() ||
            !(std::isdigit(static_cast<unsigned char>(name[at])) || name[at] == '-')) {
            return 0.0;
        }
        const std::string octave = name.substr(at);
        if (octave.find_first_not_of("-0123456789") != std::string::npos) {
            return 0.0;
        }
        // Octave -1 starts at MIDI 0, hence the + 1: "C4" is 5 * 12 + 0 = 60 and "A4" is 5 * 12 +
        // 9 = 69.
        midi = (std::atoi(octave.c_str()) + 1) * 12 + semitones;
    }
    if (midi < 0 || midi > 127) {
        return 0.0;
    }
    // Equal temperament around A4: MIDI 69 gives 440 Hz, and 12 steps more double it to 880.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipe> ParseRecipe(const json& j, const std::string& file, std::string& error) {
    // Fail writes only into an empty string, so a message left from an earlier recipe would hide
    // the new one.
    error.clear();
    Reader r{file, error};
    Recipe recipe;
    recipe.name = file;
    if (!j.is_object()) {
        r.Fail("recipe", "expected an object");
        return std::nullopt;
    }
    if (!j.contains("output") || !j["output"].is_string() ||
        j["output"].get<std::string>().empty()) {
        r.Fail("output", "expected an asset path such as \"Audio/Pop\"");
        return std::nullopt;
    }
    recipe.output = j["output"].get<std::string>();
    // Number writes doubles, so the rate goes through a local and loses any fraction when stored.
    double rate = recipe.sampleRate;
    double bpm = 0.0;
    if (!r.Number(j, "sampleRate", "", rate, 8000.0, 96000.0) ||
        !r.Number(j, "peak", "", recipe.peak, 0.01, 1.0) ||
        !r.Number(j, "quality", "", recipe.quality, -0.1, 1.0) ||
        !r.Number(j, "length", "", recipe.length, 0.0, 600.0) ||
        !r.Number(j, "bpm", "", bpm, 0.0, 400.0)) {
        return std::nullopt;
    }
    recipe.sampleRate = static_cast<int>(rate);
    // Without a bpm a beat is one second, so recipe times are then plain seconds. At 120 bpm a
    // beat is 0.5 s.
    const double secondsPerBeat = bpm > 0.0 ? 60.0 / bpm : 1.0;
    // The length counts in beats as well: 16 beats at 120 bpm make 8 seconds.
    recipe.length *= secondsPerBeat;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            r.Fail("loop", "expected true or false");
            return std::nullopt;
        }
        recipe.loop = j["loop"].get<bool>();
    }
    // Checked once both fields are known. Render wraps a loop at its length and could not tell
    // from the notes where the loop should end.
    if (recipe.loop && recipe.length <= 0.0) {
        r.Fail("length", "a loop needs its length");
        return std::nullopt;
    }
    if (j.contains("echo")) {
        const json& e = j["echo"];
        if (!e.is_object() || !r.Number(e, "delay", "echo", recipe.echo.delay, 0.0, 2.0) ||
            !r.Number(e, "feedback", "echo", recipe.echo.feedback, 0.0, 0.95) ||
            !r.Number(e, "mix", "echo", recipe.echo.mix, 0.0, 1.0)) {
            // If Number has already reported a field, that message stays; this one appears when
            // "echo" is not an object.
            r.Fail("echo", "expected {\"delay\", \"feedback\", \"mix\"}");
            return std::nullopt;
        }
    }
    if (!j.contains("voices") || !j["voices"].is_array() || j["voices"].empty()) {
        r.Fail("voices", "expected a list of voices");
        return std::nullopt;
    }
    for (size_t i = 0; i < j["voices"].size(); ++i) {
        Voice voice;
        if (!ReadVoice(r, j["voices"][i], "voices[" + std::to_string(i) + "]", secondsPerBeat,
                       voice)) {
            return std::nullopt;
        }
        recipe.voices.push_back(std::move(voice));
    }
    if (j.contains("variants")) {
        const json& list = j["variants"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            const std::string at = "variants[" + std::to_string(i) + "]";
            Variant variant;
            if (!list[i].is_object() || !list[i].contains("output") ||
                !list[i]["output"].is_string()) {
                r.Fail(at + ".output", "expected an asset path");
                return std::nullopt;
            }
            variant.output = list[i]["output"].get<std::string>();
            if (!r.Number(list[i], "pitch", at, variant.pitch, 0.1, 10.0)) {
                return std::nullopt;
            }
            recipe.variants.push_back(variant);
        }
    }
    return recipe;
}

// Reads the recipe without changing it, so it can be called once per variant. Each call seeds its
// noise afresh and levels its own result, so variants reach the same peak whatever their pitch.
std::vector<float> Render(const Recipe& recipe, double pitch) {
    const int rate = recipe.sampleRate;
    double seconds = recipe.length;
    // Without a set length the sound lasts until the last release ends.
    if (seconds <= 0.0) {
        for (const Voice& v : recipe.voices) {
            for (const Note& n : v.notes) {
                seconds = std::max(seconds, n.at + n.length + v.envelope.release);
            }
        }
        if (recipe.echo.delay > 0.0 && recipe.echo.feedback > 0.0) {
            // Until the echoes fall below -60 dB, at most two seconds more.
            const double repeats = std::log(0.001) / std::log(recipe.echo.feedback);
            seconds += std::min(recipe.echo.delay * (repeats + 1.0), 2.0);
        }
    }
    const auto count = static_cast<size_t>(std::ceil(seconds * rate - 1e-6));
    // At least one sample, so that the wrap of a loop below never divides by zero.
    std::vector<double> mix(std::max<size_t>(count, 1), 0.0);
    for (const Voice& v : recipe.voices) {
        unsigned noise = v.seed;
        for (const Note& n : v.notes) {
            const std::vector<double> note = RenderNote(v, n, pitch, rate, noise);
            // Start times ignore the pitch, so variants keep the rhythm of the recipe.
            const auto start = static_cast<size_t>(std::llround(n.at * rate));
            for (size_t i = 0; i < note.size(); ++i) {
                const size_t at = start + i;
                if (recipe.loop) {
                    // What rings past the end is added at the start: in a loop of 44100 samples,
                    // position 44200 lands on 100.
                    mix[at % mix.size()] += note[i];
                } else if (at < mix.size()) {
                    mix[at] += note[i];
                }
            }
        }
    }
    if (recipe.echo.delay > 0.0 && recipe.echo.mix > 0.0) {
        // At least one sample, because the ring buffer index is taken modulo this.
        const auto delay = std::max<size_t>(1, static_cast<size_t>(recipe.echo.delay * rate));
        std::vector<double> line(delay, 0.0);
        std::vector<double> wet(mix.size(), 0.0);
        // A loop goes round twice, so the echoes at its start are those of its end.
        const int passes = recipe.loop ? 2 : 1;
        size_t head = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < mix.size(); ++i) {
                // Read before the slot is overwritten, this is the value stored exactly `delay`
                // samples ago.
                const double echoed = line[head];
                line[head] = mix[i] + echoed * recipe.echo.feedback;
                head = (head + 1) % delay;
                // The second pass of a loop overwrites the first, so the echoes kept are those
                // with the tail already in the line.
                wet[i] = echoed;
            }
        }
        for (size_t i = 0; i < mix.size(); ++i) {
            mix[i] += wet[i] * recipe.echo.mix;
        }
    }
    double loudest = 0.0;
    for (double v : mix) {
        loudest = std::max(loudest, std::abs(v));
    }
    // Scales quiet sounds up as well as loud ones down: a loudest value of 2 with peak 0.5 gives
    // 0.25. Silence gets 0 and avoids a division by zero.
    const double scale = loudest > 0.0 ? recipe.peak / loudest : 0.0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        out[i] = static_cast<float>(mix[i] * scale);
    }
    // A loop is left alone, since a fade would put a dip at the point where its end meets its
    // start.
    if (!recipe.loop) {
        // The last few milliseconds fade, so a cut tail never clicks.
        const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(rate / 200));
        for (size_t i = 0; i < fade; ++i) {
            // Counts back from the end: the last sample is multiplied by 0 and earlier ones by
            // steadily more. This follows the levelling, so a peak inside the fade ends up lower.
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    return out;
}

}  // namespace sound
