// Text files and the console as text files: create, open, write, read lines and numbers, and
// the one pending failure they all share.
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/core/code_page_437.h"
#include "platform/input/input.h"

namespace platform {

namespace {

// Counts the lines of the bytes taken from a text: each LF, CR LF or lone CR ends one.
// NOTE: the LF of a CR LF is never taken as a byte of its own (the CR's line end drops it), so
// every CR and every LF taken ends a line.
struct LineCounter {
  int Line = 1;

  void Count(int c) {
    if (c == '\r' || c == '\n') ++Line;
  }
};

}  // namespace

struct TextFile::State {
  // KeyboardInput is the console's own input (Input()); ConsoleInput the standard input, as a
  // file of an empty name reads it.
  enum class Kind { Closed, KeyboardInput, ConsoleInput, ConsoleOutput, FileInput, FileOutput };
  Kind Role = Kind::Closed;
  std::FILE* File = nullptr;
  std::string Name;
  // Lines written end with CR LF (a file, or the standard output standing in for one).
  bool CrLfLines = false;
  // Reading a file: a line ended by a lone CR was taken, and a LF right after it belongs to it.
  bool SkipLineFeed = false;
  LineCounter FileLines;
  // The last ReadReal or ReadInteger: whether it found a run of characters, and its line.
  bool FoundNumber = false;
  int NumberLine = 0;
  // The last ReadLine met a line longer than a line may be, and kept its start.
  bool LineCut = false;
};

namespace {

using Kind = TextFile::State::Kind;

constexpr std::size_t MaxLineLength = 255;
// NOTE: numbers are runs of characters without a length of their own; a longer run is refused
// rather than cut, and never held in memory whole.
constexpr std::size_t MaxNumberLength = 4096;
constexpr std::size_t QuotedNumberLength = 40;
constexpr int EndOfText = 26;

// NOTE: a UTF-8 character takes up to four bytes; a line of the standard input is read this
// far before its characters are counted.
constexpr std::size_t MaxLineBytes = 4 * MaxLineLength;

// Whether the file's bytes come from the standard input (rather than from a file or from the
// keys typed in the window).
bool FromStandardInput(const TextFile::State& state) {
  return state.Role == Kind::ConsoleInput ||
         (state.Role == Kind::KeyboardInput && !console::OnWindow());
}

// The standard input's bytes are shared by every text file reading it, and so are their lines;
// lines typed in the window are counted apart, so that a line number names a line of the data.
struct ConsoleLineCounters {
  LineCounter StandardInput;
  LineCounter Typed;
};

ConsoleLineCounters& ConsoleLines() {
  static ConsoleLineCounters lines;
  return lines;
}

// Whether the file is the console's input reading the standard input: text typed at a terminal
// or answers from a file, rather than a file's data (Reset with an empty name).
bool ConsoleTextFromStandardInput(const TextFile::State& state) {
  return state.Role == Kind::KeyboardInput && !console::OnWindow();
}

LineCounter& LinesOf(TextFile::State& state) {
  if (FromStandardInput(state)) return ConsoleLines().StandardInput;
  if (state.Role == Kind::KeyboardInput) return ConsoleLines().Typed;
  return state.FileLines;
}

// Files created in this run, by their full names in the system.
struct CreatedFileList {
  std::mutex Mutex;
  std::vector<std::string> Paths;
};

CreatedFileList& CreatedFileNames() {
  static CreatedFileList* list = new CreatedFileList;  // NOTE: read as the program ends
  return *list;
}

void NoteCreated(const std::string& systemName) {
  std::string path;
  if (char* full = realpath(systemName.c_str(), nullptr)) {
    path = full;
    std::free(full);
  } else {
    path = systemName;
  }
  CreatedFileList& list = CreatedFileNames();
  std::lock_guard lock(list.Mutex);
  for (const std::string& known : list.Paths)
    if (known == path) return;
  list.Paths.push_back(path);
}

// A name as the system takes it: the code page's letters in UTF-8. Empty, with the reason,
// when the system could not take it as it stands.
std::string SystemName(const std::string& name, std::string& whyNot) {
  if (name.find('\0') != std::string::npos) {
    whyNot = "a file name cannot hold a NUL byte";
    return {};
  }
  return core::CodePage437ToUtf8(name);
}

// Text read from the standard input, in the code page: UTF-8 (as terminals and editors give
// it) decoded, any other bytes taken as the code page's own. False, with the reason, when it
// holds a character the code page lacks.
bool StandardInputText(std::string& text, std::string& whyNot) {
  core::CodePage437Text decoded = core::Utf8ToCodePage437(text);
  if (!decoded.WellFormed) return true;
  if (decoded.Lacking != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(decoded.Lacking));
    whyNot = QuotedText(decoded.Text) + " holds " + code +
             ", a character the PC's code page 437 lacks";
    return false;
  }
  text = std::move(decoded.Text);
  return true;
}

struct Failure {
  bool Pending = false;
  std::string Reason;
};

Failure& PendingFailure() {
  static Failure failure;
  return failure;
}

void Fail(std::string reason) {
  Failure& failure = PendingFailure();
  if (failure.Pending) return;
  failure.Pending = true;
  failure.Reason = std::move(reason);
}

std::string Quoted(std::string_view text) { return QuotedText(text); }

std::string SystemReason() { return std::strerror(errno); }

// Releases the file's handle; false (with errno) when its buffered lines could not be written.
bool ReleaseHandle(TextFile::State& state) {
  bool written = true;
  int error = 0;
  if (state.File != nullptr) {
    bool writing = state.Role == Kind::FileOutput;
    if (writing && (std::fflush(state.File) != 0 || std::ferror(state.File))) {
      written = false;
      error = errno;
    }
    if (std::fclose(state.File) != 0 && writing && written) {
      written = false;
      error = errno;
    }
    state.File = nullptr;
  }
  state.Role = Kind::Closed;
  if (!written) errno = error;
  return written;
}

bool Readable(TextFile::State& state) {
  if (state.Role == Kind::KeyboardInput || state.Role == Kind::ConsoleInput ||
      state.Role == Kind::FileInput)
    return true;
  Fail(state.Name.empty() ? "the file is not open for reading"
                          : Quoted(state.Name) + " is not open for reading");
  return false;
}

// The next byte (0 to 255) without taking it; -1 at the end of the data.
int Peek(TextFile::State& state) {
  if (state.Role == Kind::KeyboardInput) return console::KeyboardPeekByte();
  if (state.Role == Kind::ConsoleInput) return input::ConsolePeekByte();
  int c = std::getc(state.File);
  if (c == '\n' && state.SkipLineFeed) c = std::getc(state.File);
  state.SkipLineFeed = false;
  if (c == EOF) {
    if (std::ferror(state.File)) Fail("cannot read " + Quoted(state.Name) + ": " + SystemReason());
    return -1;
  }
  std::ungetc(c, state.File);
  return c;
}

// Takes the byte Peek has just seen.
void Take(TextFile::State& state, int c) {
  LinesOf(state).Count(c);
  if (state.Role == Kind::KeyboardInput)
    console::KeyboardTakeByte();
  else if (state.Role == Kind::ConsoleInput)
    input::ConsoleTakeByte();
  else
    std::getc(state.File);
}

// Takes the byte Peek has just seen; true when it ended a line. After a CR the line has ended:
// a LF that follows is taken with it by the next Peek, never waited for now (on the console, the
// next byte may be a key not yet typed).
bool TakeEndingLine(TextFile::State& state, int c) {
  Take(state, c);
  if (c == '\r') {
    if (state.Role == Kind::ConsoleInput)
      input::ConsoleSkipLineFeed();
    else if (state.Role == Kind::KeyboardInput)
      console::KeyboardSkipLineFeed();
    else
      state.SkipLineFeed = true;
  }
  return c == '\n' || c == '\r';
}

// Skips blanks and line ends, then takes the run of characters above 32, noting whether there
// was one and its line. Empty at the end of the data or at the end-of-text mark; a run longer
// than MaxNumberLength leaves the pending failure.
std::string NextWord(TextFile::State& state) {
  int c = Peek(state);
  while (c >= 0 && c <= 32 && c != EndOfText) {
    TakeEndingLine(state, c);
    c = Peek(state);
  }
  state.NumberLine = LinesOf(state).Line;
  std::string word;
  // NOTE: the word is taken as it stands (a number is plain ASCII); only a message quoting it
  // reads it as the standard input's text.
  while (c > 32) {
    if (word.size() == MaxNumberLength) {
      Fail(Quoted(word.substr(0, QuotedNumberLength) + "...") + " is too long (more than " +
           std::to_string(MaxNumberLength) + " characters)");
      break;
    }
    word += static_cast<char>(c);
    Take(state, c);
    c = Peek(state);
  }
  state.FoundNumber = !word.empty();
  return word;
}

// A whole number: an optional sign and decimal digits, within the 32-bit range.
bool ParseWholeNumber(const std::string& word, std::int32_t& value, bool& outOfRange) {
  outOfRange = false;
  std::size_t at = 0;
  bool negative = false;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) negative = word[at++] == '-';
  if (at == word.size()) return false;
  std::int64_t magnitude = 0;
  for (; at < word.size(); ++at) {
    if (word[at] < '0' || word[at] > '9') return false;
    magnitude = magnitude * 10 + (word[at] - '0');
    if (magnitude > 2147483648LL) magnitude = 2147483649LL;  // beyond the range; digits go on
  }
  if (magnitude > (negative ? 2147483648LL : 2147483647LL)) {
    outOfRange = true;
    return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// A word read, quoted for a message in the code page's letters.
std::string QuotedWord(const TextFile::State& state, std::string word) {
  if (ConsoleTextFromStandardInput(state)) {
    std::string whyNot;
    if (!StandardInputText(word, whyNot)) word = core::Utf8ToCodePage437(word).Text;
  }
  return Quoted(word);
}

// Opens the file of a name in the code page (as fopen's mode says); nullptr after leaving the
// pending failure, its line starting with `failure`. A file created is noted.
std::FILE* OpenByName(const std::string& name, const char* mode, const char* failure) {
  std::string whyNot;
  const std::string systemName = SystemName(name, whyNot);
  if (systemName.empty()) {
    Fail(failure + Quoted(name) + ": " + whyNot);
    return nullptr;
  }
  std::FILE* handle = std::fopen(systemName.c_str(), mode);
  if (handle == nullptr) {
    Fail(failure + Quoted(name) + ": " + SystemReason());
    return nullptr;
  }
  if (mode[0] == 'w') NoteCreated(systemName);
  return handle;
}

void Bind(TextFile& file, Kind kind) {
  ReleaseHandle(file.Get());
  file.Get() = {};
  file.Get().Role = kind;
}

}  // namespace

TextFile::TextFile() : state_(std::make_unique<State>()) {}
TextFile::~TextFile() {
  if (state_) ReleaseHandle(*state_);
}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    if (state_) ReleaseHandle(*state_);
    state_ = std::move(other.state_);
  }
  return *this;
}

// The console's two files live for the whole run, never destroyed.
static TextFile* NewConsoleFile(Kind role) {
  auto* file = new TextFile;
  file->Get().Role = role;
  return file;
}

TextFile& Input() {
  static TextFile* input = NewConsoleFile(Kind::KeyboardInput);
  return *input;
}

TextFile& Output() {
  static TextFile* output = NewConsoleFile(Kind::ConsoleOutput);
  return *output;
}

void Rewrite(TextFile& file, const std::string& name) {
  if (IoFailed()) return;
  if (name.empty()) {
    // NOTE: the standard output standing in for the file gets the file's own bytes, so that
    // `> file` and a named file are the same.
    Bind(file, Kind::ConsoleOutput);
    file.Get().CrLfLines = true;
    return;
  }
  Bind(file, Kind::Closed);
  std::FILE* handle = OpenByName(name, "wb", "cannot create file ");
  if (handle == nullptr) return;
  TextFile::State& state = file.Get();
  state.Role = Kind::FileOutput;
  state.File = handle;
  state.Name = name;
  state.CrLfLines = true;
}

void Reset(TextFile& file, const std::string& name) {
  if (IoFailed()) return;
  if (name.empty()) {
    Bind(file, Kind::ConsoleInput);
    return;
  }
  Bind(file, Kind::Closed);
  std::FILE* handle = OpenByName(name, "rb", "cannot open file ");
  if (handle == nullptr) return;
  // NOTE: a directory opens for reading on Linux and fails only at its first read; refuse it
  // here, so the failure names the open.
  struct stat status {};
  if (fstat(fileno(handle), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(handle);
    Fail("cannot open file " + Quoted(name) + ": " + std::strerror(EISDIR));
    return;
  }
  TextFile::State& state = file.Get();
  state.Role = Kind::FileInput;
  state.File = handle;
  state.Name = name;
}

// NOTE: the handle is released even under a pending failure, so that a file keeps the lines
// written before the failure.
void Close(TextFile& file) {
  TextFile::State& state = file.Get();
  if (state.Role == Kind::ConsoleOutput) console::FlushConsole();
  std::string name = state.Name;
  if (!ReleaseHandle(state)) Fail("cannot write " + Quoted(name) + ": " + SystemReason());
}

void Write(TextFile& file, std::string_view text) {
  if (IoFailed()) return;
  TextFile::State& state = file.Get();
  switch (state.Role) {
    case Kind::ConsoleOutput:
      if (!console::ConsoleWrite(text, state.CrLfLines))
        Fail("cannot write to the standard output: " + SystemReason());
      return;
    case Kind::FileOutput:
      // NOTE: written through at once, so that the file holds every line written so far even
      // when the program is interrupted or killed.
      if (std::fwrite(text.data(), 1, text.size(), state.File) != text.size() ||
          std::fflush(state.File) != 0)
        Fail("cannot write " + Quoted(state.Name) + ": " + SystemReason());
      return;
    default:
      Fail(state.Name.empty() ? "the file is not open for writing"
                              : Quoted(state.Name) + " is not open for writing");
  }
}

void WriteLine(TextFile& file, std::string_view text) {
  if (IoFailed()) return;
  std::string line(text);
  line += file.Get().CrLfLines ? "\r\n" : "\n";
  Write(file, line);
}

std::string ReadLine(TextFile& file) {
  if (IoFailed()) return {};
  TextFile::State& state = file.Get();
  if (!Readable(state)) return {};
  const bool fromStandardInput = ConsoleTextFromStandardInput(state);
  const std::size_t keep = fromStandardInput ? MaxLineBytes : MaxLineLength;
  std::string line;
  state.LineCut = false;
  for (int c = Peek(state); c >= 0 && c != EndOfText; c = Peek(state)) {
    if (TakeEndingLine(state, c)) break;
    if (line.size() < keep)
      line += static_cast<char>(c);
    else
      state.LineCut = true;
  }
  if (IoFailed()) return {};
  std::string whyNot;
  if (fromStandardInput && !StandardInputText(line, whyNot)) {
    Fail(whyNot);
    return {};
  }
  if (line.size() > MaxLineLength) {
    line.resize(MaxLineLength);
    state.LineCut = true;
  }
  return line;
}

real ReadReal(TextFile& file) {
  if (IoFailed()) return real();
  TextFile::State& state = file.Get();
  if (!Readable(state)) return real();
  std::string word = NextWord(state);
  if (word.empty() || IoFailed()) return real();
  ParsedReal parsed = ParseReal(word);
  if (parsed.ErrorPosition != 0) {
    Fail(QuotedWord(state, word) + (parsed.OutOfRange ? " is out of range" : " is not a number"));
    return real();
  }
  return parsed.Value;
}

std::int32_t ReadInteger(TextFile& file) {
  if (IoFailed()) return 0;
  TextFile::State& state = file.Get();
  if (!Readable(state)) return 0;
  std::string word = NextWord(state);
  if (word.empty() || IoFailed()) return 0;
  std::int32_t value = 0;
  bool outOfRange = false;
  if (!ParseWholeNumber(word, value, outOfRange)) {
    Fail(QuotedWord(state, word) +
         (outOfRange ? " is out of range (-2147483648 to 2147483647)" : " is not a whole number"));
    return 0;
  }
  return value;
}

void SkipLine(TextFile& file) {
  if (IoFailed()) return;
  TextFile::State& state = file.Get();
  if (!Readable(state)) return;
  for (int c = Peek(state); c >= 0 && c != EndOfText; c = Peek(state)) {
    if (TakeEndingLine(state, c)) return;
  }
}

bool AtEnd(TextFile& file) {
  if (IoFailed()) return false;
  TextFile::State& state = file.Get();
  if (!Readable(state)) return false;
  int c = Peek(state);
  if (IoFailed()) return false;
  return c < 0 || c == EndOfText;
}

bool LastReadFoundNumber(const TextFile& file) { return file.Get().FoundNumber; }

bool LastLineCut(const TextFile& file) { return file.Get().LineCut; }

int LastNumberLine(const TextFile& file) { return file.Get().NumberLine; }

std::string QuotedText(std::string_view text) {
  static const char Hex[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // NOTE: control bytes and DEL would reach the terminal the message goes to as commands (an
    // escape sequence in a file could rewrite the screen). The upper half is the code page's
    // letters, written to the terminal as characters (console/streams.cpp).
    if (byte < 32 || byte == 127) {
      quoted += "\\x";
      quoted += Hex[byte >> 4];
      quoted += Hex[byte & 15];
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

bool IoFailed() { return PendingFailure().Pending; }

std::string IoFailureReason() { return PendingFailure().Reason; }

namespace console {
std::vector<std::string> CreatedFiles() {
  CreatedFileList& list = CreatedFileNames();
  std::lock_guard lock(list.Mutex);
  std::vector<std::string> names;
  for (const std::string& path : list.Paths) names.push_back(core::Utf8ToCodePage437(path).Text);
  return names;
}

void ResetTextFiles() {
  PendingFailure() = {};
  ConsoleLines() = {};
  {
    CreatedFileList& list = CreatedFileNames();
    std::lock_guard lock(list.Mutex);
    list.Paths.clear();
  }
  Bind(Input(), Kind::KeyboardInput);
  Bind(Output(), Kind::ConsoleOutput);
}
}  // namespace console

}  // namespace platform
