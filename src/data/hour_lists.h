#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hour_count.h"

namespace kraneol {

// The 24 hour lists of the variation correction: list h (0..23) holds text items in the order
// they were added. The hour lists window shows them; they live here, outside any widget.
class HourLists {
public:
    void Clear(int h) {
        lists_[h].clear();
        ++revision_;
    }
    void Add(int h, std::string_view text) {
        lists_[h].emplace_back(text);
        ++revision_;
    }
    void Add(int h, const char* text) { Add(h, std::string_view(text)); }
    void Add(int h, std::string&& text) {
        lists_[h].push_back(std::move(text));
        ++revision_;
    }
    // Room for `items` items in list h, so that a long list grows without moving its items.
    void Reserve(int h, std::size_t items) { lists_[h].reserve(items); }
    std::size_t Count(int h) const { return lists_[h].size(); }
    const std::string& Get(int h, std::size_t i) const { return lists_[h][i]; }
    const std::vector<std::string>& List(int h) const { return lists_[h]; }
    // A change counter, so that a view can tell whether to refresh.
    std::size_t Revision() const { return revision_; }

private:
    std::array<std::vector<std::string>, kHourCount> lists_;
    std::size_t revision_ = 0;
};

}  // namespace kraneol
