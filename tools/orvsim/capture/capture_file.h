// Capture files: what happens on the simulated world's inputs, one line per event.
//
//   # a comment; blank lines are ignored
//   <time_ms> <hex bytes>        bytes the controller sends at that time ("0 c0 30 31 ...")
//   <time_ms> <word> [args]      a command to the simulated world (world_command_parse.h)
//
// Times are decimal milliseconds (down to 0.0001 ms) and never go back. A byte is one or two hex
// digits; bytes are separated by blanks. '#' starts a comment anywhere on a line, unless a
// digit follows it directly ("#2": a list entry's index in "app set").
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kernel/sim_kernel.h"
#include "tools/orvsim/capture/world_command_parse.h"

namespace orv::tools {

struct CaptureEntry {
    int line = 0;        // line number in the file, from 1
    sim::Time time = 0;  // 100 ns units
    // A byte line: the bytes. A command line: empty.
    std::vector<uint8_t> bytes;
    // A command line: its word and arguments. A byte line: empty.
    std::string command;
    std::vector<std::string> args;
    // A command line: what the command asks for.
    CaptureCommand parsed;
};

struct Capture {
    std::string file;
    std::vector<CaptureEntry> entries;  // in file order, which is time order
};

// Throws InputError ("FILE:LINE: what is wrong") for a malformed line.
Capture ParseCapture(std::string_view text, const std::string& fileName);
// As ParseCapture; InputError also when the file cannot be read.
Capture LoadCapture(const std::filesystem::path& path);

// A capture's entries one at a time, in file order.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    virtual const std::string& file() const = 0;
    // The next entry; false after the last. Throws InputError for a malformed line (and, for a
    // file, one that cannot be read).
    virtual bool Next(CaptureEntry& entry) = 0;
    // Starts again from the first entry.
    virtual void Rewind() = 0;
};

// The entries of a capture already parsed.
class CaptureEntries : public CaptureSource {
public:
    explicit CaptureEntries(const Capture& capture) : capture_(capture) {}
    const std::string& file() const override { return capture_.file; }
    bool Next(CaptureEntry& entry) override;
    void Rewind() override { next_ = 0; }

private:
    const Capture& capture_;
    size_t next_ = 0;
};

// A capture file read line by line: only the line being read is held, so a capture of any
// length takes the same memory.
class CaptureFileReader : public CaptureSource {
public:
    // Throws InputError when the file cannot be opened.
    explicit CaptureFileReader(const std::filesystem::path& path);
    ~CaptureFileReader() override;
    const std::string& file() const override { return file_; }
    bool Next(CaptureEntry& entry) override;
    void Rewind() override;

    struct LineParser;

private:
    std::string file_;
    FILE* stream_ = nullptr;
    std::unique_ptr<LineParser> parser_;
    std::string line_;
};

}  // namespace orv::tools
