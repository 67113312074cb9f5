// Sounds: short generated tones and noises, in the format the game's sound
// table gives the item (the item itself is headerless PCM). The arithmetic is
// plain IEEE double with a sine of its own, so the bytes do not depend on the
// C library.
#include <strings.h>

#include <cmath>

#include "engine/sound_table.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_sound.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLevel = 0.4;    // peak level of every sound
constexpr double kFadeMs = 5.0;   // fade in and out, against clicks

// sin(x) by its series after reducing x to -pi..pi.
double Sine(double x) {
  x = std::fmod(x, 2 * kPi);
  if (x > kPi) x -= 2 * kPi;
  if (x < -kPi) x += 2 * kPi;
  double term = x, sum = x, x2 = x * x;
  for (int n = 1; n <= 12; ++n) {
    term = -term * x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// A repeatable noise source, seeded per sound.
struct Noise {
  u32 state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;  // -1..1
  }
};

u32 NameSeed(const std::string& name) {
  u32 h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<u8>(c)) * 16777619u;
  return h;
}

}  // namespace

bool ParseSoundShape(const std::vector<std::string>& words, SoundShape* s, std::string* error) {
  struct Field {
    const char* what;
    long min, max;
  };
  constexpr Field kHz = {"frequency", 1, 20000}, kMs = {"length in ms", 1, 10000}, kRate = {"rate", 1, 1000},
                  kSmooth = {"smoothness", 0, 9};
  struct Kind {
    const char* name;
    std::vector<Field> fields;
  };
  const Kind kinds[] = {{"tone", {kHz, kMs}},         {"bell", {kHz, kMs}},   {"sweep", {kHz, kHz, kMs}},
                        {"warble", {kHz, kHz, kRate, kMs}}, {"noise", {kMs, kSmooth}}, {"pulse", {kRate, kMs}}};
  const Kind* kind = nullptr;
  for (const Kind& k : kinds) {
    if (!words.empty() && words[0] == k.name && words.size() == k.fields.size() + 1) kind = &k;
  }
  if (!kind) {
    *error = "the sound is 'tone HZ MS', 'bell HZ MS', 'sweep HZ1 HZ2 MS', 'warble HZ1 HZ2 RATE MS', "
             "'noise MS SMOOTH' or 'pulse RATE MS'";
    return false;
  }
  long v[4] = {};
  for (size_t i = 0; i < kind->fields.size(); ++i) {
    const Field& f = kind->fields[i];
    if (!ParseSampleNumber(words[i + 1], f.min, f.max, f.what, &v[i], error)) return false;
  }
  *s = SoundShape{};
  s->kind = kind->name;
  if (s->kind == "tone" || s->kind == "bell") {
    s->hz1 = s->hz2 = static_cast<double>(v[0]);
    s->ms = v[1];
  } else if (s->kind == "sweep" || s->kind == "warble") {
    s->hz1 = static_cast<double>(v[0]);
    s->hz2 = static_cast<double>(v[1]);
    s->rate = s->kind == "warble" ? v[2] : 0;
    s->ms = s->kind == "warble" ? v[3] : v[2];
  } else if (s->kind == "noise") {
    s->ms = v[0];
    s->smooth = static_cast<int>(v[1]);
  } else {
    s->rate = v[0];
    s->ms = v[1];
  }
  return true;
}

std::vector<double> RenderSoundShape(const SoundShape& s, int rate, u32 seed) {
  size_t count = static_cast<size_t>(rate) * static_cast<size_t>(s.ms) / 1000;
  if (count == 0) count = 1;
  std::vector<double> out(count);
  Noise noise{seed};
  double phase = 0, low = 0;
  size_t period = s.rate > 0 ? static_cast<size_t>(rate / s.rate) : count;
  if (period == 0) period = 1;
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / count;  // 0..1 through the sound
    double v = 0;
    if (s.kind == "tone" || s.kind == "sweep" || s.kind == "warble") {
      double hz = s.hz1;
      if (s.kind == "sweep") hz = s.hz1 + (s.hz2 - s.hz1) * t;
      if (s.kind == "warble" && (i / period) % 2 == 1) hz = s.hz2;
      phase += 2 * kPi * hz / rate;
      v = Sine(phase);
    } else if (s.kind == "bell") {
      double x = 2 * kPi * s.hz1 * static_cast<double>(i) / rate;
      v = (Sine(x) + 0.5 * Sine(2.76 * x)) * (1 - t) * (1 - t);
    } else if (s.kind == "noise") {
      low += (noise.Next() - low) / (s.smooth + 1);
      v = low;
    } else {  // pulse: a burst of noise at the start of every period, dying away
      double inBurst = static_cast<double>(i % period) / (0.3 * period);
      v = inBurst < 1 ? noise.Next() * (1 - inBurst) : 0;
    }
    out[i] = v;
  }
  double peak = 0;
  for (double v : out) peak = std::fmax(peak, std::fabs(v));
  size_t fade = static_cast<size_t>(kFadeMs * rate / 1000);
  for (size_t i = 0; i < count; ++i) {
    double gain = peak > 0 ? kLevel / peak : 0;
    if (i < fade) gain *= static_cast<double>(i) / fade;
    if (count - 1 - i < fade) gain *= static_cast<double>(count - 1 - i) / fade;
    out[i] *= gain;
  }
  return out;
}

std::string EncodePcm(const std::vector<double>& samples, int bits) {
  std::string out;
  out.reserve(samples.size() * (bits / 8));
  for (double v : samples) {
    if (bits == 8) {
      out.push_back(static_cast<char>(128 + std::lround(v * 127)));
    } else {
      long s = std::lround(v * 32767);
      out.push_back(static_cast<char>(s & 0xFF));
      out.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
  }
  return out;
}

// sound SHAPE...: the item named by a row of the game's sound table, in that
// row's bits and rate.
bool MakeSound(SampleContext&, const SampleRow& row, std::string* bytes, std::string* error) {
  const SoundDesc* desc = nullptr;
  for (int r = 1; r < SOUND_TABLE_ROWS && !desc; ++r) {
    const SoundDesc* d = GetSoundTableRow(r);
    if (d && strcasecmp(d->name, row.name.c_str()) == 0) desc = d;
  }
  if (!desc) {
    *error = "'" + row.name + "' is no sound of the game's sound table";
    return false;
  }
  if (desc->channels != 1 || (desc->bits != 8 && desc->bits != 16) || desc->rate == 0) {
    *error = "the sound table gives '" + row.name + "' a format the generator does not make";
    return false;
  }
  SoundShape shape;
  if (!ParseSoundShape(row.args, &shape, error)) return false;
  u16 rate = desc->rate;
  *bytes = EncodePcm(RenderSoundShape(shape, rate, NameSeed(row.name)), desc->bits);
  return true;
}
