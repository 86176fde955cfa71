#pragma once

#include <cstddef>
#include <string>

#include "data/notifier.h"

namespace kraneol::bench {

// The batch front end writes each message to stderr; the benchmarks only count them.
class CountingNotifier : public Notifier {
public:
    void Message(const std::string&) override { ++count_; }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_ = 0;
};

}  // namespace kraneol::bench
