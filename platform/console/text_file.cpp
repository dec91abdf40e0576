// Text files and the console as text files: create, open, write, read lines and numbers, and
// the one pending failure they all share.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/console.h"
#include "platform/console/internal.h"

namespace platform {

struct TextFile::State {
  enum class Kind { Closed, ConsoleInput, ConsoleOutput, FileInput, FileOutput };
  Kind Role = Kind::Closed;
  std::FILE* File = nullptr;
  std::string Name;
};

namespace {

using Kind = TextFile::State::Kind;

constexpr std::size_t MaxLineLength = 255;
constexpr int EndOfText = 26;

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

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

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
  if (state.Role == Kind::ConsoleInput || state.Role == Kind::FileInput) return true;
  Fail(state.Name.empty() ? "the file is not open for reading"
                          : Quoted(state.Name) + " is not open for reading");
  return false;
}

// The next byte (0 to 255) without taking it; -1 at the end of the data.
int Peek(TextFile::State& state) {
  if (state.Role == Kind::ConsoleInput) return detail::ConsolePeekByte();
  int c = std::getc(state.File);
  if (c == EOF) {
    if (std::ferror(state.File)) Fail("cannot read " + Quoted(state.Name) + ": " + SystemReason());
    return -1;
  }
  std::ungetc(c, state.File);
  return c;
}

void Take(TextFile::State& state) {
  if (state.Role == Kind::ConsoleInput)
    detail::ConsoleTakeByte();
  else
    std::getc(state.File);
}

// Skips blanks and line ends, then takes the run of characters above 32. Empty at the end of
// the data or at the end-of-text mark.
std::string NextWord(TextFile::State& state) {
  int c = Peek(state);
  while (c >= 0 && c <= 32 && c != EndOfText) {
    Take(state);
    c = Peek(state);
  }
  std::string word;
  while (c > 32) {
    if (word.size() < MaxLineLength) word += static_cast<char>(c);
    Take(state);
    c = Peek(state);
  }
  return word;
}

// A whole number: an optional sign and decimal digits, within the 32-bit range.
bool ParseWholeNumber(const std::string& word, std::int32_t& value) {
  std::size_t at = 0;
  bool negative = false;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) negative = word[at++] == '-';
  if (at == word.size()) return false;
  std::int64_t magnitude = 0;
  for (; at < word.size(); ++at) {
    if (word[at] < '0' || word[at] > '9') return false;
    magnitude = magnitude * 10 + (word[at] - '0');
    if (magnitude > 2147483648LL) return false;
  }
  if (!negative && magnitude > 2147483647LL) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

void Bind(TextFile& file, Kind kind) {
  ReleaseHandle(file.Get());
  file.Get().Role = kind;
  file.Get().Name.clear();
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

TextFile& Input() {
  static TextFile* input = [] {
    auto* file = new TextFile;
    file->Get().Role = Kind::ConsoleInput;
    return file;
  }();
  return *input;
}

TextFile& Output() {
  static TextFile* output = [] {
    auto* file = new TextFile;
    file->Get().Role = Kind::ConsoleOutput;
    return file;
  }();
  return *output;
}

void Rewrite(TextFile& file, const std::string& name) {
  if (IoFailed()) return;
  if (name.empty()) {
    Bind(file, Kind::ConsoleOutput);
    return;
  }
  Bind(file, Kind::Closed);
  std::FILE* handle = std::fopen(name.c_str(), "wb");
  if (handle == nullptr) {
    Fail("cannot create file " + Quoted(name) + ": " + SystemReason());
    return;
  }
  file.Get() = {Kind::FileOutput, handle, name};
}

void Reset(TextFile& file, const std::string& name) {
  if (IoFailed()) return;
  if (name.empty()) {
    Bind(file, Kind::ConsoleInput);
    return;
  }
  Bind(file, Kind::Closed);
  std::FILE* handle = std::fopen(name.c_str(), "rb");
  if (handle == nullptr) {
    Fail("cannot open file " + Quoted(name) + ": " + SystemReason());
    return;
  }
  // NOTE: a directory opens for reading on Linux and fails only at its first read; refuse it
  // here, so the failure names the open.
  struct stat status {};
  if (fstat(fileno(handle), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(handle);
    Fail("cannot open file " + Quoted(name) + ": " + std::strerror(EISDIR));
    return;
  }
  file.Get() = {Kind::FileInput, handle, name};
}

// NOTE: the handle is released even under a pending failure, so that a file keeps the lines
// written before the failure.
void Close(TextFile& file) {
  TextFile::State& state = file.Get();
  if (state.Role == Kind::ConsoleOutput) detail::FlushConsole();
  std::string name = state.Name;
  if (!ReleaseHandle(state)) Fail("cannot write " + Quoted(name) + ": " + SystemReason());
}

void Write(TextFile& file, std::string_view text) {
  if (IoFailed()) return;
  TextFile::State& state = file.Get();
  switch (state.Role) {
    case Kind::ConsoleOutput:
      if (!detail::ConsoleWrite(text))
        Fail("cannot write to the standard output: " + SystemReason());
      return;
    case Kind::FileOutput:
      if (std::fwrite(text.data(), 1, text.size(), state.File) != text.size())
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
  line += file.Get().Role == Kind::FileOutput ? "\r\n" : "\n";
  Write(file, line);
}

std::string ReadLine(TextFile& file) {
  if (IoFailed()) return {};
  TextFile::State& state = file.Get();
  if (!Readable(state)) return {};
  std::string line;
  for (int c = Peek(state); c >= 0 && c != EndOfText; c = Peek(state)) {
    Take(state);
    if (c == '\n') break;
    if (c == '\r') {
      if (Peek(state) == '\n') Take(state);
      break;
    }
    if (line.size() < MaxLineLength) line += static_cast<char>(c);
  }
  if (IoFailed()) return {};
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
    Fail(Quoted(word) + " is not a number");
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
  if (!ParseWholeNumber(word, value)) {
    Fail(Quoted(word) + " is not a whole number");
    return 0;
  }
  return value;
}

void SkipLine(TextFile& file) {
  if (IoFailed()) return;
  TextFile::State& state = file.Get();
  if (!Readable(state)) return;
  for (int c = Peek(state); c >= 0 && c != EndOfText; c = Peek(state)) {
    Take(state);
    if (c == '\n') return;
    if (c == '\r') {
      if (Peek(state) == '\n') Take(state);
      return;
    }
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

bool IoFailed() { return PendingFailure().Pending; }

std::string IoFailureReason() { return PendingFailure().Reason; }

namespace detail {
void ResetTextFiles() {
  PendingFailure() = {};
  Bind(Input(), Kind::ConsoleInput);
  Bind(Output(), Kind::ConsoleOutput);
}
}  // namespace detail

}  // namespace platform
