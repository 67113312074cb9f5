/*
 * Reads world scripts line by line and runs each line through an operation picked from a linked
 * list by its first word. Handlers report failure through the line object, and the first failure
 * stops the script with its source and line number. An include line re-enters the same loop with
 * another file, while the command entry fills the run options before a script starts. The
 * operation list, the current output and the include depth are shared state for the whole process.
 */
#include "tools/fvntool/world_script.h"
#include "world/route_search.h"
#include "world/world_pools.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/fvntool/fvntool.h"

// Head of the list, kept in name order. Its null value is set before any dynamic initialiser runs,
// so operations can be registered at that stage.
static ScriptOperation* gOperations = nullptr;
static int RunScriptLines(FILE* in, const char* source, FILE* out);

void RegisterScriptOperation(ScriptOperation* operation) {
  // Walks the links rather than the nodes, so inserting at the head needs no special case. An
  // equal name goes in front of the earlier one and is then the one a lookup finds.
  ScriptOperation** at = &gOperations;
  while (*at && strcmp((*at)->name, operation->name) < 0) at = &(*at)->next;
  operation->next = *at;
  *at = operation;
}

bool ScriptLine::Fail(const std::string& message) {
  // Keeps the first message, the one nearest the cause; later failures while unwinding do not
  // replace it.
  if (error.empty()) error = message;
  return false;
}

bool ScriptLine::Number(size_t i, long min, long max, long* out) {
  if (i >= words.size()) return Fail("missing argument " + std::to_string(i));
  if (!ParseToolNumber(words[i], min, max, out))
    return Fail("'" + words[i] + "' is not a number in " + std::to_string(min) + ".." + std::to_string(max));
  return true;
}

// An absent field yields the fallback without a range check; only a given value must lie in
// min..max.
bool ScriptLine::FieldNumber(const char* name, long min, long max, long fallback, long* out) {
  auto it = fields.find(name);
  if (it == fields.end()) {
    *out = fallback;
    return true;
  }
  if (!ParseToolNumber(it->second, min, max, out))
    return Fail(std::string(name) + "=" + it->second + " is not a number in " + std::to_string(min) + ".." +
                std::to_string(max));
  return true;
}

// Word counts include the operation's own name, so Expect(2, 2, nullptr) means exactly one
// argument and no fields.
bool ScriptLine::Expect(size_t minWords, size_t maxWords, const char* const* allowedFields) {
  if (words.size() < minWords) return Fail("too few arguments");
  if (words.size() > maxWords) return Fail("unexpected '" + words[maxWords] + "'");
  for (const auto& field : fields) {
    bool known = false;
    for (const char* const* f = allowedFields; f && *f; ++f) known = known || field.first == *f;
    if (!known) return Fail("unknown field '" + field.first + "'");
  }
  return true;
}

// Splits one line into words and fields: save "a b" pack=p # x gives the words save and a b, and
// the field pack with value p. A blank or comment line succeeds with no words, which the caller
// skips.
bool ParseScriptLine(const std::string& text, ScriptLine* line) {
  const size_t n = text.size();
  size_t i = 0;
  for (;;) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    if (i >= n || text[i] == '#') break;
    // One word: up to a blank or a comment; a double-quoted part keeps its
    // blanks and "#" and reads \", \\ and \n. A field's name ends at the
    // first "=" before any quote.
    std::string word;
    // An index into word, not text, as quotes and escapes make the two differ. title="a=b" splits
    // at 5 into title and a=b, while "a=b" in quotes stays a plain word.
    size_t eq = std::string::npos;
    bool quoted = false, sawQuote = false;
    for (; i < n && (quoted || (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#')); ++i) {
      const char c = text[i];
      if (c == '"') {
        quoted = !quoted;
        sawQuote = true;
      } else if (quoted && c == '\\') {
        // A backslash at the end of the line reads as NUL here and so fails as an unknown escape.
        const char e = i + 1 < n ? text[++i] : '\0';
        if (e != '"' && e != '\\' && e != 'n') return line->Fail("unknown escape in quotes: '\\" + std::string(1, e) + "'");
        word.push_back(e == 'n' ? '\n' : e);
      } else {
        // Later equals signs belong to the value: a=b=c is field a with value b=c.
        if (c == '=' && !sawQuote && eq == std::string::npos) eq = word.size();
        word.push_back(c);
      }
    }
    if (quoted) return line->Fail("a quote is not closed");
    if (eq == std::string::npos) {
      // An empty pair of quotes also arrives here and counts as an empty word.
      line->words.push_back(word);
    } else if (eq == 0) {
      return line->Fail("field without a name: '" + word + "'");
    } else if (line->fields.count(word.substr(0, eq))) {
      return line->Fail("field '" + word.substr(0, eq) + "' given twice");
    } else {
      line->fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
  if (line->words.empty() && !line->fields.empty()) return line->Fail("a line must start with an operation");
  return true;
}

// The inverse of the parser's quoting: the result reads back as one word with the same text. Tabs
// and carriage returns need no escape, since quotes keep them.
std::string QuotedScriptWord(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out + "\"";
}

FILE* gScriptOut = nullptr;

int RunWorldScript(FILE* in, const char* source, FILE* out) {
  // A script run inside another (a sample scenario's) prints where it was told.
  FILE* const outer = gScriptOut;
  gScriptOut = out;
  const int status = RunScriptLines(in, source, out);
  gScriptOut = outer;
  return status;
}

// Called before each line is read, including the read that only finds the end of the input; null
// means no hook.
void (*gScriptBeforeLine)(FILE* in) = nullptr;

static int RunScriptLines(FILE* in, const char* source, FILE* out) {
  std::string text;
  int number = 0;
  int c = 0;
  while (c != EOF) {
    if (gScriptBeforeLine) gScriptBeforeLine(in);
    text.clear();
    while ((c = fgetc(in)) != EOF && c != '\n') text.push_back(static_cast<char>(c));
    // A last line without a newline still runs; only an end with nothing read stops here, so a
    // final newline adds no extra line.
    if (c == EOF && text.empty()) break;
    ++number;
    ScriptLine line;
    line.source = source;
    line.number = number;
    bool ok = ParseScriptLine(text, &line);
    if (ok && line.words.empty()) continue;
    if (ok) {
      ScriptOperation* op = gOperations;
      while (op && line.words[0] != op->name) op = op->next;
      if (!op)
        ok = line.Fail("unknown operation '" + line.words[0] + "'");
      else
        ok = op->run(&line, out);
    }
    if (!ok) {
      // Puts out what earlier lines printed before the error is reported.
      fflush(out);
      return ToolError("%s:%d: %s", source, number, line.error.empty() ? "failed" : line.error.c_str());
    }
  }
  // fgetc returns EOF for a read error as well as for the end, so the two are told apart here.
  if (ferror(in)) return ToolError("%s: read error", source);
  return 0;
}

namespace {

constexpr int kIncludeDepth = 16;  // a script that includes itself stops here
int sIncludeDepth = 0;

// include FILE: its lines run here, FILE taken from the including script's folder.
bool RunInclude(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 2, nullptr)) return false;
  std::string path = line->words[1];
  const size_t slash = line->source.find_last_of('/');
  // From maps/a.txt, b.txt becomes maps/b.txt. A source without a slash, such as standard input's
  // "-", leaves the path relative to the working directory.
  if (path[0] != '/' && slash != std::string::npos) path = line->source.substr(0, slash + 1) + path;
  if (sIncludeDepth >= kIncludeDepth) return line->Fail(std::string("includes nest deeper than ") += std::to_string(kIncludeDepth));
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) return line->Fail("cannot open '" + path + "'");
  ++sIncludeDepth;
  const int status = RunScriptLines(in, path.c_str(), out);
  --sIncludeDepth;
  fclose(in);
  // The inner run has already reported its own file and line; failing here adds the including line
  // and stops the outer script too.
  return status == 0 || line->Fail("the included script failed");
}

}  // namespace

WORLD_SCRIPT_LINE(include, "include FILE   run FILE's lines here (relative to this script's folder)", RunInclude);

WorldRunOptions gWorldRunOptions;

static bool ParseOptionNumber(const char* text, unsigned long max, unsigned long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtoul reports overflow only through errno, which it never clears. It also accepts a minus
  // sign and wraps the value, hence the separate test for one.
  errno = 0;
  unsigned long value = strtoul(text, &end, 10);
  if (errno || *end || text[0] == '-' || value > max) return false;
  *out = value;
  return true;
}

static int RunScriptFile(const char* path) {
  std::string error;
  if (!BeginWorldRun(&error)) return ToolError("%s", error.c_str());
  int status;
  if (!strcmp(path, "-")) {
    status = RunWorldScript(stdin, "-", stdout);
  } else {
    FILE* in = fopen(path, "rb");
    if (!in) return ToolError("cannot open '%s'", path);
    status = RunWorldScript(in, path, stdout);
    fclose(in);
  }
  // The trains' path rings live outside the pools: give them back before exit.
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) FreeCellPath(&train->path);
  // The run is ended even after a failed script, but its error is reported only if the script
  // succeeded, so the script's status is kept.
  if (!EndWorldRun(&error) && status == 0) return ToolError("%s", error.c_str());
  return status;
}

static const char kWorldUsage[] =
    "usage: fvntool world run [--seed N] [--trace FILE] [--step MINUTES] [--commands LOG] [--record-commands FILE] "
    "[--strict] [--timeout SECONDS] SCRIPT|- | fvntool world info FILE | "
    "fvntool world lines | "
    "fvntool world compare TRACE-A TRACE-B";

static int RunWorld(int argc, char** argv) {
  if (argc >= 3 && !strcmp(argv[1], "run")) {
    WorldRunOptions& options = gWorldRunOptions;
    int i = 2;
    // Options before the script: --strict alone, the others with a value.
    while (i + 1 < argc && !strncmp(argv[i], "--", 2)) {
      if (!strcmp(argv[i], "--strict")) {
        options.strict = true;
        ++i;
        continue;
      }
      unsigned long value = 0;
      // For run --seed 7 a.txt, argc is 5 and i is 2: the value sits at 3 and the script at 4, the
      // last place allowed.
      if (i + 2 >= argc) return ToolError("%s", kWorldUsage);  // the value, then the script
      // Each branch also tests its value, so a known option with a bad value falls through to the
      // error at the end of the chain.
      if (!strcmp(argv[i], "--seed") && ParseOptionNumber(argv[i + 1], 0xFFFFFFFFul, &value)) {
        options.seedGiven = true;
        options.seed = static_cast<u32>(value);
      } else if (!strcmp(argv[i], "--trace") && argv[i + 1][0]) {
        options.tracePath = argv[i + 1];
      } else if (!strcmp(argv[i], "--step") && ParseOptionNumber(argv[i + 1], 40320, &value) && value > 0) {
        // Steps run from 1 to 40320 minutes, which is 28 days of 1440; the timeout below is
        // likewise 1 to 86400 seconds, one day.
        options.stepMinutes = static_cast<i32>(value);
      } else if (!strcmp(argv[i], "--record-commands") && argv[i + 1][0]) {
        options.recordPath = argv[i + 1];
      } else if (!strcmp(argv[i], "--commands") && argv[i + 1][0]) {
        options.replayPath = argv[i + 1];
      } else if (!strcmp(argv[i], "--timeout") && ParseOptionNumber(argv[i + 1], 86400, &value) && value > 0) {
        options.timeoutSeconds = static_cast<i32>(value);
      } else {
        return ToolError("bad option %s %s; %s", argv[i], argv[i + 1], kWorldUsage);
      }
      i += 2;
    }
    // Exactly one argument must remain, the script.
    if (i + 1 != argc) return ToolError("%s", kWorldUsage);
    return RunScriptFile(argv[i]);
  }
  if (argc == 3 && !strcmp(argv[1], "info")) return PrintSavedGameInfo(argv[2]);
  if (argc == 2 && !strcmp(argv[1], "lines")) {
    for (ScriptOperation* op = gOperations; op; op = op->next) printf("%s\n", op->usage);
    return 0;
  }
  if (argc == 4 && !strcmp(argv[1], "compare")) return CompareWorldTraces(argv[2], argv[3]);
  return ToolError("%s", kWorldUsage);
}

FVNTOOL_COMMAND(world,
                "world run [--seed N] [--trace FILE] [--step MINUTES] [--commands LOG] [--record-commands FILE] "
                "[--strict] [--timeout SECONDS] SCRIPT|-  (the headless runner; 'world lines' "
                "lists its lines) | world compare TRACE-A TRACE-B",
                RunWorld);
