// The named field numbers (src/fields/field_numbers.h) against the catalogue,
// and the code against the named numbers: a number named twice, or a field
// function handed a bare number, is the drift the header exists to prevent.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "tests/support/sandbox_root.h"

namespace {

const char HeaderPath[] = "src/fields/field_numbers.h";

struct NamedNumber {
    std::string name;
    unsigned number;
};

// The constants as the header defines them, read from its text so that every
// one of them is checked, the ones added later included.
std::vector<NamedNumber> HeaderConstants()
{
    std::vector<NamedNumber> constants;
    std::istringstream text(qvtest::read_file(qvtest::source_dir() + "/" + HeaderPath));
    const std::regex definition(R"(^inline constexpr uint16_t (QVRF_\w+) = (\d+);$)");
    std::string line;
    while (std::getline(text, line)) {
        if (line.rfind("inline constexpr", 0) != 0)
            continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, definition)) << "a definition of another shape: " << line;
        if (!m.empty())
            constants.push_back({m[1], static_cast<unsigned>(std::stoul(m[2]))});
    }
    return constants;
}

// How many catalogue rows carry a name.
int RowsNamed(const std::string& name)
{
    int rows = 0;
    for (const auto& row : QVRFieldCatalogue)
        rows += name == row.name ? 1 : 0;
    for (const auto& row : QVRPsuedoFieldCatalogue)
        rows += name == row.name ? 1 : 0;
    return rows;
}

struct SourceLine {
    std::string where;  // path:line
    std::string text;
};

// Every line of the product's sources but the header's own.
std::vector<SourceLine> ProductLines()
{
    std::vector<SourceLine> lines;
    const std::filesystem::path src = qvtest::source_dir() + "/src";
    for (const auto& file : std::filesystem::recursive_directory_iterator(src)) {
        const auto extension = file.path().extension();
        if (!file.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string relative = std::filesystem::relative(file.path(), src.parent_path()).string();
        if (relative == HeaderPath)
            continue;
        std::istringstream text(qvtest::read_file(file.path().string()));
        std::string line;
        for (int number = 1; std::getline(text, line); ++number)
            lines.push_back({relative + ":" + std::to_string(number), line});
    }
    return lines;
}

}  // namespace

TEST(FieldNumbers, EveryNamedNumberIsTheFieldItsNameSays)
{
    const auto constants = HeaderConstants();
    ASSERT_GT(constants.size(), 50u);
    std::map<unsigned, std::string> byNumber;
    std::set<std::string> names;
    for (const auto& c : constants) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " is defined twice";
        const auto [other, fresh] = byNumber.emplace(c.number, c.name);
        EXPECT_TRUE(fresh) << c.number << " is named both " << other->second << " and " << c.name;

        if (c.name == "QVRF_NoField") {
            EXPECT_EQ(c.number, 65535u);
            EXPECT_EQ(FindCatalogueEntry(static_cast<uint16_t>(c.number)), nullptr);
            continue;
        }
        ASSERT_LE(c.number, 65535u) << c.name;
        const FieldCatalogueEntry* row = FindCatalogueEntry(static_cast<uint16_t>(c.number));
        ASSERT_NE(row, nullptr) << c.name << " = " << c.number << " is not in the catalogue";
        ASSERT_STRNE(row->name, "") << c.name << " = " << c.number << " is a number without a field";
        const std::string stem = c.name.substr(5);
        // A character that cannot stand in a name is spelt as an underscore.
        std::string spelt = row->name;
        for (char& ch : spelt)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        if (stem == spelt)
            continue;
        // A name several rows share is told apart by a suffix.
        const std::string shared = spelt + "_";
        EXPECT_TRUE(stem.rfind(shared, 0) == 0 && stem.size() > shared.size() && RowsNamed(row->name) > 1)
            << c.name << " = " << c.number << " is the field " << row->name;
    }
}

TEST(FieldNumbers, TheCodeNamesNoFieldNumberTwiceAndPassesNoBareNumber)
{
    std::set<std::string> headerNames;
    for (const auto& c : HeaderConstants())
        headerNames.insert(c.name);
    // Constants whose name speaks of fields but whose value is no field
    // number: the bounds of the catalogue tables, the length of a value's text,
    // the screen numbers of the field editors (gui/bridge/screen_table.h).
    const std::set<std::string> notFieldNumbers = {"QVRF_BasePsuedoFields",
                                                   "QVRF_NumFields",
                                                   "QVRF_NumPsuedoFields",
                                                   "FieldTextLength",
                                                   "FieldEditScreen",
                                                   "FieldListScreen",
                                                   "FieldLongListScreen",
                                                   "FieldMediumListScreen",
                                                   "FieldEditOverlayScreen",
                                                   "FieldMediumListOverlayScreen",
                                                   "FieldShortListOverlayScreen"};

    const std::regex constant(R"(constexpr[^=;(]*\b(\w*(?:field|Field|FIELD)\w*)\s*=\s*(\d+)\s*;)");
    const std::regex redefinition(R"(\b(QVRF_\w+)\s*=[^=])");
    const std::regex bareCall(
        R"(\b(GetFieldValue|SetFieldValue|GetFieldString|GetFieldName|GetFieldType|GetFieldSize|GetFieldSecurity|)"
        R"(GetFieldLog|GetDefaultFieldValue|GetMinimumFieldValue|GetMaximumFieldValue|ValidateFieldString|)"
        R"(ValidateFieldNumber|EWGetQVRFieldValue|EWSetQVRFieldValue|ValidateQVRField|FieldValueToText|)"
        R"(FieldTextToValue)\s*\(\s*\d)");
    for (const auto& line : ProductLines()) {
        std::smatch m;
        if (std::regex_search(line.text, m, constant) && !notFieldNumbers.count(m[1])) {
            const unsigned long value = std::stoul(m[2]);
            const bool field = value == QVRF_NoField
                || (value <= 65535 && FindCatalogueEntry(static_cast<uint16_t>(value)) != nullptr
                    && *FindCatalogueEntry(static_cast<uint16_t>(value))->name != '\0');
            EXPECT_FALSE(field) << line.where << ": a field number named outside " << HeaderPath << ": " << line.text;
        }
        if (std::regex_search(line.text, m, redefinition) && headerNames.count(m[1]))
            ADD_FAILURE() << line.where << ": " << m[1] << " defined again: " << line.text;
        EXPECT_FALSE(std::regex_search(line.text, bareCall)) << line.where << ": a bare field number: " << line.text;
    }
}
