// Numbers, money, dates and game times as text in the conventions of gLanguage.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "engine/language.h"

namespace {

std::string Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

char* Store(char* dest, int capacity, const std::string& text) {
  if (dest && capacity > 0) snprintf(dest, static_cast<size_t>(capacity), "%s", text.c_str());
  return dest;
}

bool TooLong(const std::string& text, i32 maxLength) { return static_cast<i64>(text.size()) > maxLength; }

// The whole part of a non-negative value grouped by thousands; "Error" from
// 10^12 on (and for what is not a number). Worked in 64 bits, so values past
// 2^31 come out right.
std::string Grouped(f64 a) {
  if (!(a < 1e12)) return "Error";
  if (a >= 1e9) return Grouped(a / 1000) + ",000";
  i64 i = static_cast<i64>(a);
  if (i < 1000) return Print("%d", static_cast<int>(i));
  if (i < 1000000) return Print("%d,%03d", static_cast<int>(i / 1000), static_cast<int>(i % 1000));
  return Print("%d,%03d,%03d", static_cast<int>(i / 1000000), static_cast<int>(i % 1000000 / 1000),
               static_cast<int>(i % 1000));
}

// Kind 1 without a length limit: a minus sign unless the whole part is 0.
std::string Whole(f64 v) {
  f64 a = std::fabs(v);
  bool negative = v < 0 && a >= 1 && a < 1e12;
  std::string text = negative ? "-" : "";
  text += Grouped(a);
  return text;
}

std::string Millions(f64 v) { return Whole(v / 1000000) + "M"; }

// Kind 8; longer than maxLength: kind 9, and *fellBack is set.
std::string Thousands(f64 v, i32 maxLength, bool* fellBack) {
  std::string text = Whole(v / 1000) + (gLanguage == LANGUAGE_GERMAN ? "T" : "K");
  if (!TooLong(text, maxLength)) return text;
  *fellBack = true;
  return Millions(v);
}

// Kind 1; longer than maxLength: kind 8 (with its own fallback), and *fellBack is set.
std::string WholeLimited(f64 v, i32 maxLength, bool* fellBack) {
  std::string text = Whole(v);
  if (!TooLong(text, maxLength)) return text;
  *fellBack = true;
  bool ignored = false;
  return Thousands(v, maxLength, &ignored);
}

// Kinds 2 and 3: the whole part (kind 1, at most 10 characters) and two or one
// decimals, rounded half up in the next place but never carried into the
// whole part. Worked on the magnitude, so a negative value rounds like a
// positive one and keeps its sign even when its whole part is 0.
std::string WithDecimals(f64 v, int places) {
  f64 a = std::fabs(v);
  f64 fraction = a - std::trunc(a);
  f64 scaled = places == 2 ? (fraction + 0.005) * 100 : (fraction + 0.05) * 10;
  int most = places == 2 ? 99 : 9;
  int decimals = 0;
  if (scaled >= most) {
    decimals = most;
  } else if (scaled > 0) {
    decimals = static_cast<int>(scaled);
  }
  bool negative = v < 0 && a < 1e12 && (a >= 1 || decimals > 0);
  bool ignored = false;
  std::string text = negative ? "-" : "";
  text += WholeLimited(a, negative ? 9 : 10, &ignored);
  text += Print(places == 2 ? ".%02d" : ".%01d", decimals);
  return text;
}

// Outside English the thousands separator is "." and the decimal point ",".
void Localise(std::string* text) {
  for (char& c : *text) {
    if (c == ',') {
      c = '.';
    } else if (c == '.') {
      c = ',';
    }
  }
}

// Month lengths of the calendar walk.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

char* FormatNumber(char* dest, int capacity, f64 value, i32 kind, i32 maxLength, i32 localise) {
  std::string text;
  bool fellBack = false;
  f64 percent = value * 1.00001 * 100;
  switch (kind) {
    case NUMBER_WHOLE: text = WholeLimited(value, maxLength, &fellBack); break;
    case NUMBER_TWO_DECIMALS: text = WithDecimals(value, 2); break;
    case NUMBER_ONE_DECIMAL: text = WithDecimals(value, 1); break;
    case NUMBER_PERCENT: {
      bool ignored = false;
      text = WholeLimited(percent, 10, &ignored) + "%";
      break;
    }
    case NUMBER_PERCENT_ONE: text = WithDecimals(percent, 1) + "%"; break;
    case NUMBER_PERCENT_TWO: text = WithDecimals(percent, 2) + "%"; break;
    case NUMBER_PLAIN:
      text = Print("%.f", value);
      if (text == "-0") text = "0";
      break;
    case NUMBER_THOUSANDS: text = Thousands(value, maxLength, &fellBack); break;
    case NUMBER_MILLIONS: text = Millions(value); break;
    default: break;
  }
  // A text shortened to fit keeps its separators as they are.
  if (localise && gLanguage != LANGUAGE_ENGLISH && !fellBack) Localise(&text);
  return Store(dest, capacity, text);
}

char* FormatMoney(char* dest, int capacity, f64 value, i32 kind, i32 width) {
  if (kind < MONEY_THOUSANDS || kind > MONEY_MILLIONS) return dest;
  bool negative = kind == MONEY_CENTS ? std::trunc(value * 100) < 0 : value < 0;
  f64 amount = std::fabs(value);
  i32 maxLength = negative ? width - 2 : width - 1;
  char number[64];
  switch (kind) {
    case MONEY_THOUSANDS: {
      bool full = gDisplaySettings && gDisplaySettings->debugSynch;
      FormatNumber(number, sizeof number, amount, full ? NUMBER_WHOLE : NUMBER_THOUSANDS, maxLength, 1);
      break;
    }
    case MONEY_WHOLE: FormatNumber(number, sizeof number, amount, NUMBER_WHOLE, maxLength, 1); break;
    case MONEY_CENTS: FormatNumber(number, sizeof number, amount, NUMBER_TWO_DECIMALS, 10, 1); break;
    default: FormatNumber(number, sizeof number, amount, NUMBER_MILLIONS, maxLength, 1); break;
  }
  return Store(dest, capacity, Print("%s$%s", negative ? "-" : "", number));
}

char* FormatDate(char* dest, int capacity, GameDate date, i32 kind) {
  int year = date.year, month = date.month, day = date.day;
  std::string text;
  if (kind == 1) {
    text = Print("%s %d", GetText(1425 + month), year);
  } else if (kind == 2) {
    const char* name = GetText(1440 + month);
    switch (gLanguage) {
      case LANGUAGE_GERMAN: text = Print("%d. %s %d", day, name, year); break;
      case LANGUAGE_FRENCH:
      case LANGUAGE_ITALIAN: text = Print("%d %s %d", day, name, year); break;
      case LANGUAGE_SPANISH: text = Print("%d %s, %d", day, name, year); break;
      default: text = Print("%s %d, %d", name, day, year); break;
    }
  }
  return Store(dest, capacity, text);
}

char* FormatGameTime(char* dest, int capacity, i32 yearOrigin, i32, i32 firstDayOffset, GameDate date, i32 kind,
                     i32 secondDayOffset) {
  bool english = gLanguage < LANGUAGE_GERMAN || gLanguage > LANGUAGE_SPANISH;
  std::string text;
  if (kind == 3) {
    // The offsets come from scenario files: wide arithmetic and a modulo that is never negative.
    i64 x = static_cast<i64>(date.year) - yearOrigin + firstDayOffset - 1 + secondDayOffset;
    int d = static_cast<int>(((x % 365) + 365) % 365);
    int m = 0;
    while (d >= kMonthDays[m]) d -= kMonthDays[m++];
    const char* name = GetText(1426 + m);
    if (gLanguage == LANGUAGE_GERMAN) {
      text = Print("%d. %s", d + 1, name);
    } else if (!english) {
      text = Print("%d %s", d + 1, name);
    } else {
      text = Print("%s %d", name, d + 1);
    }
  } else if (kind == 4) {
    f64 exact = (date.month - 1) * 120 + (24 * (date.day - 1) + date.hour) / 5.6;
    int t = exact < 0 ? 0 : exact > 1439 ? 1439 : static_cast<int>(exact);
    int h = t / 60;
    if (english) {
      text = Print("%d:%02d %s", h % 12 == 0 ? 12 : h % 12, t % 60, GetText(h < 12 ? 2840 : 2841));
    } else {
      text = Print("%d:%02d %s", h, t % 60, "");
    }
  }
  return Store(dest, capacity, text);
}

f64 ConvertSpeedForDisplay(f64 speed) { return speed; }
