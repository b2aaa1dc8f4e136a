// SPDX-License-Identifier: MIT
#include "app/JsonText.h"

namespace {

// Appends value to out, with depth the level of its opening bracket: members go at 4*(depth+1)
// spaces and the closing bracket at 4*depth, so at depth 0 members get four spaces and the bracket
// none.
void Write(const nlohmann::json& value, int depth, std::string& out) {
    const std::string inner(static_cast<std::size_t>(4 * (depth + 1)), ' ');
    const std::string outer(static_cast<std::size_t>(4 * depth), ' ');
    if (value.is_object()) {
        out += "{\n";
        std::size_t left = value.size();
        for (const auto& [key, member] : value.items()) {
            // Each key is dumped as a json string so it gets the same escaping, and the same
            // replacement of bytes that are not UTF-8, as string values.
            out += inner + nlohmann::json(key).dump(-1, ' ', false,
                                                    nlohmann::json::error_handler_t::replace);
            out += ": ";
            Write(member, depth + 1, out);
            // left counts the members still to write, so only the last one goes without a comma;
            // an empty container writes its brackets on two lines, e.g. "{\n}" at depth 0.
            out += --left > 0 ? ",\n" : "\n";
        }
        out += outer + "}";
    } else if (value.is_array()) {
        out += "[\n";
        std::size_t left = value.size();
        for (const auto& element : value) {
            out += inner;
            Write(element, depth + 1, out);
            out += --left > 0 ? ",\n" : "\n";
        }
        out += outer + "]";
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

} // namespace

std::string IndentedJson(const nlohmann::json& document) {
    std::string out;
    Write(document, 0, out);
    return out + "\n";
}
