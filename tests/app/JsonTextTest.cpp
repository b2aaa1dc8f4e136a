// SPDX-License-Identifier: MIT
// The command line's JSON keeps the layout Qt's writer gave it, byte for byte.
#include "app/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(JsonTextTest, TheLayoutIsTheOneQtWrote) {
    // Holds a tab, quotes, a backslash, a control byte and a two-byte UTF-8 sequence, so both
    // writers must escape and pass through the same characters in the same way.
    const std::string awkward = "tab\there \"quoted\" back\\slash \x01 caf\xc3\xa9";
    QJsonObject entry{{"sources", QJsonArray{"~/.wine", "Lutris"}},
                      {"wine", QString::fromStdString(awkward)},
                      {"exists", true},
                      {"catalogue", false},
                      {"current", QJsonValue()},
                      {"none", QJsonArray{}},
                      {"nothing", QJsonObject{}}};
    // The same entry built with nlohmann::json; both libraries keep object keys sorted, so the
    // insertion order here does not affect the output.
    nlohmann::json ours{{"sources", {"~/.wine", "Lutris"}},
                        {"wine", awkward},
                        {"exists", true},
                        {"catalogue", false},
                        {"current", nullptr},
                        {"none", nlohmann::json::array()},
                        {"nothing", nlohmann::json::object()}};
    // Two copies of the entry, so the separator and indentation between array elements are
    // compared as well.
    EXPECT_EQ(
        IndentedJson(nlohmann::json::array({ours, ours})),
        QJsonDocument(QJsonArray{entry, entry}).toJson(QJsonDocument::Indented).toStdString());
    // The empty top-level array is checked on its own, because its layout has no elements to
    // indent.
    EXPECT_EQ(IndentedJson(nlohmann::json::array()),
              QJsonDocument(QJsonArray{}).toJson(QJsonDocument::Indented).toStdString());
}

} // namespace
