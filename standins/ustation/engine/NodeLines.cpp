/*
 * Lays out a node's text lines downward from an origin and measures them. nodeLines steps y down
 * by one text height before each line and by half a height after it, the same spacing that
 * nodeLineSpacing gives the node header. longestLine counts characters for the header's maxUsed.
 */
#include "NodeLines.h"

#include <algorithm>

#include "core/Text.h"

namespace vtl::ustation {

int32_t nodeLineSpacing(double heightUors) {
    return static_cast<int32_t>(heightUors / 2);
}

std::vector<dgn::Element> nodeLines(const std::vector<std::string>& lines, const dgn::Point& origin,
                                    double widthUors, double heightUors) {
    std::vector<dgn::Element> texts;
    int32_t y = origin.y;
    for (const std::string& line : lines) {
        // Example: with height 100 and origin y 1000, lines sit at y 900 and y 750.
        y -= static_cast<int32_t>(heightUors);
        texts.push_back(dgn::makeText(line, {origin.x, y, origin.z}, widthUors, heightUors));
        y -= nodeLineSpacing(heightUors);
    }
    return texts;
}

int longestLine(const std::vector<dgn::Element>& lines) {
    int longest = 0;
    for (const dgn::Element& line : lines) {
        if (const std::string* text = dgn::textOf(line)) {
            longest = std::max(longest, static_cast<int>(text::characters(*text).size()));
        }
    }
    return longest;
}

}  // namespace vtl::ustation
