// Clip decoding (ogg through stb_vorbis, wav through SDL), resource path lookup and the cache.
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"

// The library ships the decoder compiled; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {
namespace {
namespace fs = std::filesystem;

// Turns resource paths into decoded sound clips and keeps them for reuse. LoadClip asks the map
// returned here first, then looks for a content file, has it decoded by extension into interleaved
// floats of one or two channels, and falls back on Synthesize when there is no file or decoding
// fails. LoadClipFolder collects names and sends each through LoadClip, so both fill the same
// cache.
std::map<std::string, AudioClipRef>& Cache() {
  static std::map<std::string, AudioClipRef> cache;
  return cache;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, so bytes above 127 go through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string BaseName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  std::string ext = Lower(fs::path(name).extension().string());
  // Only the sound extensions are cut off, so a name such as "step.01" keeps its ".01".
  if (ext == ".ogg" || ext == ".wav") name = fs::path(name).stem().string();
  return name;
}

/// Keeps stereo as is, mono as is, and folds anything wider down to its first two channels.
std::vector<float> ToStereoOrMono(const float* in, long frames, int channels, int& outChannels) {
  outChannels = channels >= 2 ? 2 : 1;
  std::vector<float> out(static_cast<std::size_t>(frames * outChannels));
  for (long f = 0; f < frames; ++f) {
    for (int c = 0; c < outChannels; ++c) {
      // Input and output step by different frame widths: with 6 channels, frame 2 reads in[12] and
      // in[13] and writes out[4] and out[5].
      out[static_cast<std::size_t>(f * outChannels + c)] = in[f * channels + c];
    }
  }
  return out;
}

AudioClipRef DecodeOgg(const fs::path& file, std::string& error) {
  int err = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &err, nullptr);
  if (!v) {
    error = file.string() + ": not a readable Ogg Vorbis file (decoder error " + std::to_string(err) + ")";
    return nullptr;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels <= 0 || info.sample_rate == 0) {
    stb_vorbis_close(v);
    error = file.string() + ": Ogg Vorbis file without channels or rate";
    return nullptr;
  }
  std::vector<float> all;
  std::vector<float> chunk(static_cast<std::size_t>(4096 * info.channels));
  for (;;) {
    // The size passed in counts floats, but the result counts frames per channel, so it is
    // multiplied by the channels when appending. A full stereo chunk is 8192 floats and comes back
    // as at most 4096.
    int n = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(), static_cast<int>(chunk.size()));
    if (n <= 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<long>(n) * info.channels);
  }
  stb_vorbis_close(v);
  if (all.empty()) {
    error = file.string() + ": Ogg Vorbis file holds no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  long frames = static_cast<long>(all.size()) / info.channels;
  clip->samples = ToStereoOrMono(all.data(), frames, info.channels, clip->channels);
  clip->sampleRate = static_cast<int>(info.sample_rate);
  return clip;
}

float ReadSample(const Uint8* p, SDL_AudioFormat fmt) {
  const int bits = SDL_AUDIO_BITSIZE(fmt);
  const bool big = SDL_AUDIO_ISBIGENDIAN(fmt);
  auto readBytes = [&](int n) {
    Uint32 v = 0;
    for (int i = 0; i < n; ++i) {
      // Bytes are taken most significant first whatever the file's order: little-endian 34 12
      // reads p[1], then p[0], and gives 0x1234.
      Uint32 b = p[big ? i : n - 1 - i];
      v = (v << 8) | b;
    }
    return v;
  };
  if (SDL_AUDIO_ISFLOAT(fmt)) {
    Uint32 v = readBytes(4);
    float f;
    // Copying the bits gives the float they encode; a cast would convert the integer's value
    // instead.
    std::memcpy(&f, &v, 4);
    return f;
  }
  if (bits == 8) {
    // Unsigned samples have their silence at mid-range: 128 becomes 0, 0 becomes -1 and 255 about
    // 0.992.
    return SDL_AUDIO_ISSIGNED(fmt) ? static_cast<float>(static_cast<Sint8>(p[0])) / 128.0f
                                   : (static_cast<float>(p[0]) - 128.0f) / 128.0f;
  }
  if (bits == 16) {
    Uint32 v = readBytes(2);
    // Narrowing to Sint16 brings the sign back, as readBytes fills only the low half: 0xFFFF
    // becomes -1, not 65535.
    return SDL_AUDIO_ISSIGNED(fmt) ? static_cast<float>(static_cast<Sint16>(v)) / 32768.0f
                                   : (static_cast<float>(v) - 32768.0f) / 32768.0f;
  }
  // Whatever is left is read as signed 32-bit.
  Uint32 v = readBytes(4);
  return static_cast<float>(static_cast<double>(static_cast<Sint32>(v)) / 2147483648.0);
}

AudioClipRef DecodeWav(const fs::path& file, std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) {
    error = file.string() + ": not a readable WAV file (" + SDL_GetError() + ")";
    return nullptr;
  }
  const int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
  // This has to come before the frame count, which divides by bytes times channels. From here on
  // each way out must free the buffer SDL allocated.
  if (spec.channels == 0 || bytes == 0 || spec.freq <= 0) {
    SDL_FreeWAV(buf);
    error = file.string() + ": WAV file without channels, sample size or rate";
    return nullptr;
  }
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, and the
  // last 2 bytes are ignored.
  const long frames = static_cast<long>(len / static_cast<Uint32>(bytes * spec.channels));
  std::vector<float> all(static_cast<std::size_t>(frames * spec.channels));
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i] = ReadSample(buf + i * static_cast<std::size_t>(bytes), spec.format);
  // The samples now live in their own vector, so freeing here covers both the empty and the
  // successful exit.
  SDL_FreeWAV(buf);
  if (frames == 0) {
    error = file.string() + ": WAV file holds no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->samples = ToStereoOrMono(all.data(), frames, spec.channels, clip->channels);
  clip->sampleRate = spec.freq;
  return clip;
}

/// The content file behind a resource path, or empty.
std::string FindFile(const std::string& resourcePath) {
  std::string ext = Lower(fs::path(resourcePath).extension().string());
  // A path that names its format is taken literally: a missing "hit.ogg" does not fall back on
  // "hit.wav".
  if (ext == ".ogg" || ext == ".wav") return Content::Exists(resourcePath) ? resourcePath : std::string();
  // Without a sound extension the order here decides, so an .ogg wins over a .wav of the same
  // name.
  for (const char* e : {".ogg", ".wav"}) {
    if (Content::Exists(resourcePath + e)) return resourcePath + e;
  }
  return {};
}
}  // namespace

// Reads straight from disk without touching the cache, and leaves the clip's name and path for the
// caller to fill in. On failure the result is null and the reason is in the error string.
AudioClipRef LoadClipFile(const fs::path& file, std::string& error) {
  std::string ext = Lower(file.extension().string());
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = file.string() + ": no such file";
    return nullptr;
  }
  if (ext == ".ogg") return DecodeOgg(file, error);
  if (ext == ".wav") return DecodeWav(file, error);
  error = file.string() + ": unknown sound format \"" + ext + "\" (.ogg and .wav are read)";
  return nullptr;
}

// Returns null only for an empty path. The key is the path exactly as given, so "hit" and
// "hit.ogg" are cached as two separate clips.
AudioClipRef LoadClip(const std::string& resourcePath) {
  if (resourcePath.empty()) return nullptr;
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  AudioClipRef result;
  std::string file = FindFile(resourcePath);
  if (!file.empty()) {
    std::string error;
    auto decoded = LoadClipFile(Content::Path(file), error);
    if (decoded) {
      // Dropping const is sound here because the decoders create the clip as a mutable object and
      // nobody else holds it yet.
      auto clip = std::const_pointer_cast<AudioClip>(decoded);
      clip->name = BaseName(resourcePath);
      clip->path = resourcePath;
      result = clip;
    } else {
      Log::Error("sound \"" + resourcePath + "\" could not be read, using a made-up one: " + error);
    }
  }
  if (!result) {
    auto clip = std::make_shared<AudioClip>(Synthesize(resourcePath));
    clip->name = BaseName(resourcePath);
    clip->path = resourcePath;
    clip->synthesized = true;
    result = clip;
  }
  // Made-up clips are stored too, so a missing or unreadable file is tried and logged once, not on
  // each request, until the cache is cleared.
  cache[resourcePath] = result;
  return result;
}

std::vector<AudioClipRef> LoadClipFolder(const std::string& folder, const std::vector<std::string>& expectedNames) {
  // The set merges a name found in several roots or in both formats into one entry, and fixes the
  // order of the result by name.
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& root : Content::Roots()) {
    fs::path dir = root / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::string ext = Lower(entry.path().extension().string());
      if (entry.is_regular_file(ec) && (ext == ".ogg" || ext == ".wav")) names.insert(entry.path().stem().string());
    }
  }
  // Expected names need no file behind them; LoadClip makes up a sound for those it cannot find.
  names.insert(expectedNames.begin(), expectedNames.end());
  std::vector<AudioClipRef> out;
  for (const std::string& n : names) out.push_back(LoadClip(folder.empty() ? n : folder + "/" + n));
  return out;
}

// Clips still held elsewhere stay alive through their shared pointers; the next LoadClip of the
// same path builds a new one.
void ClearClipCache() { Cache().clear(); }

}  // namespace eng
