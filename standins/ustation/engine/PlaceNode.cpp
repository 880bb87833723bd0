/*
 * Places a text node from the lines that are keyed in while the command waits for text, which
 * keyedText collects only while awaitingText_ is set. dataPoint checks that every line can be
 * stored and that all lines stay on the 32-bit plane. It then builds the lines with nodeLines,
 * puts the node header in front of them and adds them as one group. Last, it advances the active
 * node number.
 */
#include "PlaceNode.h"

#include <limits>

#include "NodeLines.h"
#include "dgn/ElementCodec.h"

namespace vtl::ustation {

void PlaceNode::dataPoint(const dgn::Point& point) {
    awaitingText_ = false;
    // A line the file cannot hold fails the data point; nothing of the node is placed.
    for (const std::string& line : lines_) dgn::storedText(line);
    ActiveSettings& active = drawing_.active();
    double uors = drawing_.uorsPerMaster();
    double height = active.textHeight * uors;
    double width = active.textWidth * uors;
    // All lines have to stay on the design plane.
    const double drop = static_cast<double>(lines_.size()) * 1.5 * height;
    if (height > std::numeric_limits<int32_t>::max() ||
        point.y - drop < std::numeric_limits<int32_t>::min()) {
        drawing_.note("node not placed, its lines leave the design plane");
        return;
    }
    std::vector<dgn::Element> lines = nodeLines(lines_, point, width, height);
    dgn::Element node = dgn::makeTextNode(static_cast<uint16_t>(active.nodeNumber), point, width,
                                          height, nodeLineSpacing(height));
    std::get<dgn::TextNodeBody>(node.body).maxUsed = longestLine(lines);
    lines.insert(lines.begin(), std::move(node));
    drawing_.add(std::move(lines));
    // Node numbers cycle from 1 to 65535: 65535 % 65535 + 1 gives 1 again.
    active.nodeNumber = active.nodeNumber % 65535 + 1;
}

bool PlaceNode::keyedText(const std::string& text) {
    if (!awaitingText_) return false;
    lines_.push_back(text);
    return true;
}

void PlaceNode::reset() {
    lines_.clear();
    awaitingText_ = false;
}

}  // namespace vtl::ustation
