#pragma once
#include <string>
#include <vector>

namespace sound {

// Encodes mono samples (-1 to 1) as Ogg Vorbis at a quality from -0.1 to 1, with a stream serial
// taken from the file's name, so that the same sound always gives the same bytes.
bool WriteOggVorbis(const std::string& file, const std::vector<float>& samples, int sampleRate,
                    double quality, std::string& error);

}  // namespace sound
