#pragma once
// The sound designer's synthesiser: a recipe of voices (an oscillator or noise through an
// envelope, a pitch glide, vibrato and a filter) playing notes, mixed, echoed and levelled into
// one mono sound. Recipes are JSON (tools/sound/recipes, see tools/sound/README.md); the same
// recipe always renders the same samples.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sound {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;  // level held after the decay, 0 to 1
    double release = 0.05;
};

struct Note {
    double at = 0.0;  // seconds from the start
    double hz = 440.0;
    double length = 0.1;  // seconds held before the release
    double gain = 1.0;
};

struct Voice {
    Wave wave = Wave::Sine;
    std::vector<std::pair<double, double>> partials{{1.0, 1.0}};  // frequency ratio, level
    double gain = 1.0;
    Envelope envelope;
    double glideTo = 1.0;    // the frequency ends at this multiple of the note's ...
    double glideTime = 0.0;  // ... after this many seconds, exponentially
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    FilterType filter = FilterType::None;
    double cutoff = 2000.0;
    double q = 0.707;
    unsigned seed = 1;
    std::vector<Note> notes;
};

struct Echo {
    double delay = 0.0;  // seconds; 0 for none
    double feedback = 0.0;
    double mix = 0.0;
};

struct Variant {
    std::string output;
    double pitch = 1.0;
};

struct Recipe {
    std::string name;    // the recipe file, for messages
    std::string output;  // asset path without extension ("Audio/Pop")
    int sampleRate = 44100;
    double peak = 0.5;     // the loudest sample, as a fraction of full scale
    double quality = 0.3;  // Vorbis quality, -0.1 to 1
    bool loop = false;     // exactly `length` long; what rings past the end wraps to the start
    double length = 0.0;   // seconds; 0 for one-shots: up to the end of the last release
    Echo echo;
    std::vector<Voice> voices;
    std::vector<Variant> variants;  // more outputs: the whole recipe at other pitches
};

// Reads a recipe; on failure `error` is "FILE: FIELD: what is wrong".
std::optional<Recipe> ParseRecipe(const nlohmann::json& json, const std::string& file,
                                  std::string& error);

// Samples from -1 to 1 at the recipe's rate; `pitch` scales every frequency.
std::vector<float> Render(const Recipe& recipe, double pitch = 1.0);

// A note name ("C4", "F#5", "Eb3") or a MIDI number as text, to Hz; 0 when unknown.
double NoteToHz(const std::string& name);

}  // namespace sound
