#pragma once
// The captions worker's lines as the editor reads them: its standard output cut into lines. The
// readers of a request and of one output line are declared in worker.hpp beside their writers.
#include <cstddef>
#include <string>

#include "captions/worker.hpp"

namespace captions::worker_detail {

// Reads lines from a pipe through an 8192-byte buffer.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // False at the end of the pipe or on a read error.
    bool next(std::string& line);

private:
    int fd_;
    std::string pending_;
    std::size_t scanned_ = 0;
};

}  // namespace captions::worker_detail
