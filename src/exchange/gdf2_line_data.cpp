#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "aseg_gdf2_definition.h"
#include "data/full_file_name.h"
#include "dbf/dbf.h"
#include "line_data_parser.h"
#include "line_data_writer.h"
#include "replaced_text_file.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

// The roles a channel can take, and the names that take each when none is given: exact names
// first, then the first channel whose name starts with one of the prefixes.
struct RoleNames {
    const char* role;
    std::vector<std::string_view> exact;
    std::vector<std::string_view> prefixes;
};

const std::array<RoleNames, kPointValues> kPointRoleNames = {{
    {"x", {"EASTING", "X"}, {"EAST"}},
    {"y", {"NORTHING", "Y"}, {"NORTH"}},
    {"time", {"TIME", "TIMEOFDAY", "GPSTIME"}, {}},
    {"field", {"TMI", "MAGCOMP", "MAG_COMP", "COMPMAG", "MAG"}, {"MAG", "TMI"}},
}};
const RoleNames kLineRoleNames = {"line", {"LINE", "LINENUMBER", "LINE_NUMBER", "FLIGHTLINE"}, {}};

bool StartsWithName(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && SameColumnName(name.substr(0, prefix.size()), prefix);
}

std::string ChannelList(const Gdf2Definition& definition) {
    std::string list;
    for (const Gdf2Channel& channel : definition.channels) {
        if (!list.empty()) list += ", ";
        list += channel.name;
    }
    return list;
}

// The .dfn and the .dat of a GDF2 survey given by either, with the ending of the same letter
// case as the given one, or the other case when only that exists.
std::filesystem::path Sibling(const std::filesystem::path& given, std::string_view ending) {
    std::filesystem::path lower = given;
    lower.replace_extension(std::string(".") + std::string(ending));
    std::string upperEnding(ending);
    std::transform(upperEnding.begin(), upperEnding.end(), upperEnding.begin(),
                   [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    std::filesystem::path upper = given;
    upper.replace_extension("." + upperEnding);
    const std::string givenEnding = PathText(given.extension());
    const bool givenUpper =
        givenEnding.size() > 1 && givenEnding[1] >= 'A' && givenEnding[1] <= 'Z';
    std::error_code ec;
    const std::filesystem::path& first = givenUpper ? upper : lower;
    const std::filesystem::path& second = givenUpper ? lower : upper;
    if (std::filesystem::exists(first, ec)) return first;
    if (std::filesystem::exists(second, ec)) return second;
    return first;
}

bool EndsWith(const std::filesystem::path& path, std::string_view ending) {
    const std::string extension = PathText(path.extension());
    return extension.size() == ending.size() + 1 && SameColumnName(extension.substr(1), ending);
}

// The text of the .dfn, its line breaks as they are.
std::string DefinitionText(const std::filesystem::path& dfn) {
    TextLineSource lines(dfn);
    std::string text;
    std::string_view line;
    std::string_view lineBreak;
    while (lines.Next(line, lineBreak)) {
        text += line;
        text += lineBreak;
        if (text.size() > (std::size_t{1} << 24))
            throw Error(PathText(dfn.filename()) + ": too large for a .dfn");
    }
    return text;
}

Gdf2Definition ReadDefinition(const std::filesystem::path& dfn) {
    return ReadGdf2Definition(DefinitionText(dfn), PathText(dfn.filename()));
}

class Gdf2Parser : public LineDataParser {
public:
    Gdf2Parser(LineDataBuilder& builder, const LineDataOptions& options, Gdf2Definition definition)
        : builder_(&builder), definition_(std::move(definition)) {
        const bool geographic = FindGeographic(options);
        // A survey without a time channel is read without times unless one is asked for.
        if (ColumnOption(options, "time").empty() && !Found(kPointRoleNames[kTime]))
            builder_->MarkUntimed();
        for (std::size_t k = geographic ? std::size_t{kTime} : 0; k < kPointValues; ++k)
            if (k != kTime || builder_->Timed())
                point_[k] = Find(kPointRoleNames[k], options, true);
        for (std::size_t k = 0; k < kPointValues; ++k)
            if (k != kTime || builder_->Timed()) names_[k] = definition_.channels[point_[k]].name;
        line_ = Find(kLineRoleNames, options, true);
        lineLabel_ = "channel " + definition_.channels[line_].name;
        if (builder_->Timed()) {
            std::vector<std::string_view> names;
            for (const Gdf2Channel& channel : definition_.channels) names.push_back(channel.name);
            dates_ = FindDateChannels(names, options);
            if (!dates_.missing.empty())
                throw Error(builder_->FileName() + ": no channel " + dates_.missing +
                            " (the channels: " + ChannelList(definition_) + ")");
        }
    }

    void Line(std::string_view text) override {
        if (TrimBlanks(text).empty() || definition_.IsOtherRecord(text)) return;
        SplitGdf2Record(text, definition_, values_);
        const std::string_view lineText = values_[line_];
        if (!lineText.empty() || !builder_->HasLine())
            builder_->BeginLineWhenChanged(lineText, false, lineLabel_);
        std::array<std::string_view, kPointValues> values;
        for (std::size_t k = 0; k < kPointValues; ++k) values[k] = Value(point_[k]);
        SetRowDay(*builder_, dates_, values_);
        builder_->AddPoint(values, names_);
    }

    std::unique_ptr<LineDataParser> PieceCopy(LineDataBuilder& piece) const override {
        auto copy = std::make_unique<Gdf2Parser>(*this);
        copy->builder_ = &piece;
        return copy;
    }

    bool MayBeRow(std::string_view text) const override {
        return !TrimBlanks(text).empty() && !definition_.IsOtherRecord(text);
    }

private:
    // Longitude and latitude take x and y where neither is asked for nor found by its names.
    bool FindGeographic(const LineDataOptions& options) {
        if (!ColumnOption(options, "x").empty() || !ColumnOption(options, "y").empty())
            return false;
        std::array<std::optional<std::size_t>, 2> found;
        for (const PointValue value : {kX, kY}) {
            if (Found(kPointRoleNames[value])) return false;
            for (const std::string_view name : GeographicNames(value))
                if (!found[value]) found[value] = Found({"", {name}, {}});
        }
        if (!found[kX] || !found[kY]) return false;
        point_[kX] = *found[kX];
        point_[kY] = *found[kY];
        builder_->MarkGeographic();
        return true;
    }

    // The channel of one of `names`, by its exact names first, then by the prefixes.
    std::optional<std::size_t> Found(const RoleNames& names) const {
        for (const std::string_view name : names.exact)
            for (std::size_t i = 0; i < definition_.channels.size(); ++i)
                if (SameColumnName(definition_.channels[i].name, name)) return i;
        for (const std::string_view prefix : names.prefixes)
            for (std::size_t i = 0; i < definition_.channels.size(); ++i)
                if (StartsWithName(definition_.channels[i].name, prefix)) return i;
        return std::nullopt;
    }

    // A channel's text, or the gap "*" where it holds the channel's NULL value (or nothing).
    std::string_view Value(std::size_t channel) const {
        const std::string_view text = values_[channel];
        const std::optional<double>& null = definition_.channels[channel].null;
        if (text.empty()) return "*";
        if (!null) return text;
        // A number of the other sign than the NULL value is not it: most values are told so
        // without being converted twice.
        if (*null != 0 && (text.front() == '-') != (*null < 0)) return text;
        double value = 0;
        const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && next == text.data() + text.size() && value == *null) return "*";
        return text;
    }

    // The channel of a role: given by name or 1-based position, or found by its usual names.
    std::size_t Find(const RoleNames& names, const LineDataOptions& options, bool needed) const {
        const std::string given = ColumnOption(options, names.role);
        std::optional<std::size_t> found;
        if (const auto position = ColumnPosition(given)) {
            if (*position > definition_.channels.size()) {
                throw Error(builder_->FileName() + ": no channel " + given + " for " + names.role +
                            " (the .dfn declares " + std::to_string(definition_.channels.size()) +
                            ")");
            }
            found = *position - 1;
        } else if (!given.empty()) {
            for (std::size_t i = 0; i < definition_.channels.size() && !found; ++i)
                if (SameColumnName(definition_.channels[i].name, given)) found = i;
        } else {
            found = Found(names);
        }
        if (!found && needed) {
            throw Error(builder_->FileName() + ": no channel for " + names.role +
                        (given.empty() ? std::string() : " named " + given) +
                        ": name one with --columns " + names.role +
                        "=NAME (the channels: " + ChannelList(definition_) + ")");
        }
        if (found && definition_.channels[*found].count != 1) {
            throw Error(builder_->FileName() + ": channel " + definition_.channels[*found].name +
                        " holds " + std::to_string(definition_.channels[*found].count) +
                        " values a record and cannot be the " + names.role);
        }
        return *found;
    }

    LineDataBuilder* builder_;
    Gdf2Definition definition_;
    std::array<std::size_t, kPointValues> point_{};
    std::array<std::string, kPointValues> names_;
    std::size_t line_ = 0;
    std::string lineLabel_;  // the line's channel as the messages name it
    DateChannels dates_;
    std::vector<std::string_view> values_;
};

// The width and decimals that hold every value of `column` over `points` as its shortest text,
// and the NULL value written for a gap.
struct AddedFormat {
    std::size_t width;
    int decimals;
    std::string null;
};

AddedFormat FormatOf(const AddedColumn& column, std::size_t points) {
    AddedFormat format{std::string("-99999").size(), 0, "-99999"};
    for (std::size_t point = 0; point < points; ++point) {
        const double value = column.valueAt(point);
        if (!std::isfinite(value)) continue;
        const std::string text = ShortestNumberText(value);
        format.width = std::max(format.width, text.size());
        const std::size_t dot = text.find('.');
        if (dot != std::string::npos && text.find_first_of("eE") == std::string::npos)
            format.decimals = std::max(format.decimals, static_cast<int>(text.size() - dot - 1));
    }
    // One blank before every value keeps it apart from the channel before.
    ++format.width;
    return format;
}

std::string Capitals(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

void AppendFixed(std::string& record, std::string_view text, std::size_t width) {
    if (text.size() < width) record.append(width - text.size(), ' ');
    record += text;
}

class Gdf2Format : public LineDataFormat {
public:
    std::string_view Description() const override {
        return "ASEG-GDF2 (a .dfn of DEFN records beside its .dat, given by either)";
    }
    std::string_view Name() const override { return "ASEG-GDF2"; }
    std::vector<std::string> Suffixes() const override { return {"dfn", "dat"}; }
    // Its records start with no word of their own: a survey is known by its .dfn.
    bool Recognises(std::string_view) const override { return false; }
    bool RecognisesFile(const std::filesystem::path& path) const override {
        if (!EndsWith(path, "dfn") && !EndsWith(path, "dat")) return false;
        std::error_code ec;
        return std::filesystem::is_regular_file(Sibling(path, "dfn"), ec);
    }
    std::filesystem::path RowsFile(const std::filesystem::path& path) const override {
        return Sibling(path, "dat");
    }
    std::vector<std::filesystem::path> FilesRead(const std::filesystem::path& path) const override {
        return {Sibling(path, "dfn"), Sibling(path, "dat")};
    }
    std::unique_ptr<LineDataParser> MakeParser(LineDataBuilder& builder,
                                               const LineDataOptions& options,
                                               const std::filesystem::path& file) const override {
        return std::make_unique<Gdf2Parser>(builder, options, ReadDefinition(Sibling(file, "dfn")));
    }
    // The levelled survey is a survey of its own: its .dat and its .dfn.
    std::vector<std::filesystem::path> FilesMade(
        const std::filesystem::path& output) const override {
        std::filesystem::path dat = output;
        std::filesystem::path dfn = output;
        if (EndsWith(output, "dfn")) {
            dat.replace_extension(".dat");
        } else {
            if (!EndsWith(output, "dat")) dat += ".dat";
            dfn = dat;
            dfn.replace_extension(".dfn");
        }
        return {dat, dfn};
    }

    void WriteWithColumns(const std::filesystem::path& input, const LineDataOptions&,
                          std::size_t points, const std::vector<AddedColumn>& columns,
                          const std::filesystem::path& output, Progress& progress,
                          ReplacedTextFile* pairedWith) const override {
        const std::filesystem::path inputDfn = Sibling(input, "dfn");
        const Gdf2Definition definition = ReadDefinition(inputDfn);
        std::vector<AddedFormat> formats;
        std::string dfnText = DefinitionText(inputDfn);
        for (const AddedColumn& column : columns) {
            formats.push_back(FormatOf(column, points));
            const AddedFormat& format = formats.back();
            dfnText = AppendGdf2Channel(
                dfnText, Capitals(column.name) + ":F" + std::to_string(format.width) + "." +
                             std::to_string(format.decimals) + ":UNIT=nT,NULL=" + format.null +
                             ",NAME=" + column.name);
        }
        const std::vector<std::filesystem::path> made = FilesMade(output);
        ReplacedTextFile dat(made[0]);
        ReplacedTextFile dfn(made[1]);
        CopyRecords(Sibling(input, "dat"), definition, points, columns, formats, dat, progress);
        dfn.Append(dfnText);
        // The .dat and its .dfn go in place as a pair: a .dfn never describes records of another
        // write. A file paired with the output (the corrections) goes just before them, whole.
        if (pairedWith != nullptr) pairedWith->Commit();
        ReplacedTextFile::CommitTogether(dat, dfn);
    }

private:
    static void CopyRecords(const std::filesystem::path& input, const Gdf2Definition& definition,
                            std::size_t points, const std::vector<AddedColumn>& columns,
                            const std::vector<AddedFormat>& formats, ReplacedTextFile& file,
                            Progress& progress) {
        // The added channels follow the declared ones: a shorter record is filled out to the
        // declared width, and an undeclared trailing column goes after them.
        const RowWriter writeRecord = [&](std::string& record, std::string_view text,
                                          std::size_t row) {
            const bool tabs = text.find('\t') != std::string_view::npos;
            const std::size_t declared =
                tabs ? text.size() : std::min(text.size(), definition.recordWidth);
            record += text.substr(0, declared);
            if (!tabs && declared < definition.recordWidth)
                record.append(definition.recordWidth - declared, ' ');
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const double value = columns[k].valueAt(row);
                const std::string number =
                    std::isfinite(value) ? ShortestNumberText(value) : formats[k].null;
                if (tabs) {
                    record += '\t';
                    record += number;
                } else {
                    AppendFixed(record, number, formats[k].width);
                }
            }
            record += text.substr(declared);
        };
        TextLineSource lines(input);
        // Every record is told by itself: a large file is copied in pieces from its start.
        if (CopiesRestInPieces(0, lines.FileSize())) {
            const RestKindOf kindOf = [&](std::string_view trimmed, bool&) {
                return definition.IsOtherRecord(trimmed) ? CopiedLine::Other : CopiedLine::Row;
            };
            CopyRestInPieces(input, 0, lines.FileSize(), kindOf, writeRecord, 0, points, file,
                             progress);
            return;
        }
        std::string_view text;
        std::string_view lineBreak;
        std::string record;
        std::size_t row = 0;
        while (lines.Next(text, lineBreak)) {
            if (TrimBlanks(text).empty() || definition.IsOtherRecord(text)) {
                file.Append(text);
                file.Append(lineBreak);
                continue;
            }
            if (row >= points) throw ChangedError(input);
            progress.Step(row, points);
            record.clear();
            writeRecord(record, text, row);
            file.Append(record);
            file.Append(lineBreak);
            ++row;
        }
        if (row != points) throw ChangedError(input);
    }
};

}  // namespace

const LineDataFormat& Gdf2LineDataFormat() {
    static const Gdf2Format format;
    return format;
}

}  // namespace kraneol
