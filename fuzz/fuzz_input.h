// The fuzzer's bytes taken as a stream of choices: whatever is asked for after the input ran out
// reads as zero, so that every input, however short, is a complete run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }

    uint8_t Byte() { return empty() ? 0 : data_[position_++]; }

    uint16_t Word() {
        const auto low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }

    int32_t SignedWord() { return static_cast<int16_t>(Word()); }

    // Up to `count` bytes, fewer when the input runs out.
    std::vector<uint8_t> Bytes(size_t count) {
        const size_t available = size_ - (position_ < size_ ? position_ : size_);
        const size_t taken = count < available ? count : available;
        std::vector<uint8_t> bytes(data_ + position_, data_ + position_ + taken);
        position_ += taken;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// A fault the sanitizers do not see (memory left at teardown, a request without an answer):
// printed and turned into a crash, which the fuzzer records with its input.
[[noreturn]] void Fail(const char* what);

}  // namespace orv::fuzz
