// sound_tool: renders every recipe of a folder into Ogg Vorbis files under the asset root.
//   sound_tool [--recipes tools/sound/recipes] [--out assets] [--wav FOLDER] [RECIPE ...]
// With names, only those recipes (file names without .json) are made. --wav also writes each
// sound as a 16-bit WAV into FOLDER, for listening and for sox.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Wav.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/Synth.h"

namespace fs = std::filesystem;

namespace {

// Silence is shown as -120, since the logarithm of 0 has no finite value. A value of 0.5 gives
// about -6 dB.
double Decibels(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -120.0;
}

// Renders one output at one pitch, writes the Ogg file, prints a line of statistics and, if
// `wavDir` is set, writes the WAV. It returns false when the Ogg file could not be written, and
// then skips the rest.
bool Make(const sound::Recipe& recipe, const std::string& output, double pitch,
          const fs::path& outRoot, const fs::path& wavDir) {
    const std::vector<float> samples = sound::Render(recipe, pitch);
    const fs::path file = outRoot / (output + ".ogg");
    // The output may contain folders: "Audio/Pop" under assets needs assets/Audio to exist before
    // the file is opened.
    fs::create_directories(file.parent_path());
    std::string error;
    if (!sound::WriteOggVorbis(file.string(), samples, recipe.sampleRate, recipe.quality, error)) {
        std::fprintf(stderr, "sound_tool: %s\n", error.c_str());
        return false;
    }
    double peak = 0.0;
    double sum = 0.0;
    for (float s : samples) {
        peak = std::max(peak, static_cast<double>(std::abs(s)));
        sum += static_cast<double>(s) * s;
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    // The size is read after WriteOggVorbis has closed the file, so buffered data is included.
    std::printf("%-24s %6.2f s  %7ju bytes  peak %6.1f dB  rms %6.1f dB\n", output.c_str(),
                static_cast<double>(samples.size()) / recipe.sampleRate,
                static_cast<std::uintmax_t>(fs::file_size(file)), Decibels(peak), Decibels(rms));
    if (!wavDir.empty()) {
        std::vector<std::int16_t> pcm(samples.size());
        std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
            // The clamp keeps the scaled value within 16 bits: 1.0 becomes 32767 and -1.0 becomes
            // -32767.
            return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        const auto bytes = platform::EncodeWav(1, recipe.sampleRate, pcm);
        // Only the last part of the output is used, so "Audio/Pop" becomes Pop.wav directly in the
        // folder.
        const fs::path wav = wavDir / (fs::path(output).filename().string() + ".wav");
        fs::create_directories(wavDir);
        // The temporary stream closes at the end of this statement, which flushes the data.
        std::ofstream(wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipes = "tools/sound/recipes";
    fs::path outRoot = "assets";
    fs::path wavDir;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option without a value after it fails the second test and falls through to the usage
        // message.
        if ((arg == "--recipes" || arg == "--out" || arg == "--wav") && i + 1 < argc) {
            (arg == "--recipes" ? recipes : arg == "--out" ? outRoot : wavDir) = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr,
                         "usage: sound_tool [--recipes DIR] [--out ASSETS] [--wav DIR] "
                         "[RECIPE ...]\n");
            return 64;
        } else {
            only.push_back(arg);
        }
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and is reported below.
    for (const auto& entry : fs::directory_iterator(recipes, ec)) {
        if (entry.path().extension() == ".json" &&
            (only.empty() ||
             std::find(only.begin(), only.end(), entry.path().stem().string()) != only.end())) {
            files.push_back(entry.path());
        }
    }
    if (ec || files.empty()) {
        std::fprintf(stderr, "sound_tool: no recipes in '%s'\n", recipes.string().c_str());
        return 66;
    }
    // Directory order is unspecified; sorting makes the order of work and output repeatable.
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        // With exceptions turned off, bad JSON comes back as a discarded value, so one broken
        // recipe does not stop the others.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        std::string error;
        const std::string name = path.filename().string();
        auto recipe = json.is_discarded() ? std::nullopt : sound::ParseRecipe(json, name, error);
        if (!recipe) {
            std::fprintf(stderr, "sound_tool: %s\n",
                         json.is_discarded() ? (name + ": not valid JSON").c_str() : error.c_str());
            ++failures;
            continue;
        }
        // Variants replace the recipe's own output, which is made only when there are none.
        bool ok =
            recipe->variants.empty() ? Make(*recipe, recipe->output, 1.0, outRoot, wavDir) : true;
        for (const sound::Variant& variant : recipe->variants) {
            // Make stands before `&& ok` so that later variants are still made after one has
            // failed.
            ok = Make(*recipe, variant.output, variant.pitch, outRoot, wavDir) && ok;
        }
        // Counts recipes, not outputs: two failed variants of one recipe add 1.
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
