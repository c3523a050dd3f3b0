/*
 * Turns manifest rows into CSV text and back, and reads, merges and rewrites the manifest file of
 * a folder. Names go out through EncodedText and come back through DecodedText, so a Linux byte
 * name or an unpaired Windows unit survives a round trip. ForEachRecord splits the text into
 * records, and ReadManifestText maps them to rows by the header's column names. AddToManifest
 * reads the existing file, keeps its rows for copies still present, appends the new rows, and
 * hands everything to WriteManifest together with the status it read, so a file changed in between
 * is not overwritten.
 */
#include "export/ExportManifest.h"

#include "export/PartFile.h"
#include "filesystem/SystemFile.h"
#include "metadata/FileNameBytes.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <unordered_set>

namespace velmora {

namespace {

// The order here is both the header written by ManifestText and the column numbers that
// ReadManifestText uses in `at` (0 copy, 2 size, 3 sha256, and so on).
constexpr std::array<std::string_view, 6> Columns{"copy",   "source",       "size",
                                                  "sha256", "capture_time", "offset"};
constexpr char Hex[] = "0123456789ABCDEF";

// Writes the lowest `digits` hexadecimal digits of `value`, most significant first, in upper case:
// 0x2F with 4 digits gives "002F".
void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += Hex[(value >> shift) & 0xF];
    }
}

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The UTF-8 of `text` with the escapes described in the header.
std::string EncodedText(std::u16string_view text) {
    // `plain` marks where the run of characters not yet written starts. Runs are passed to
    // AppendUtf8 whole, and only the units that need an escape break them.
    std::string out;
    std::size_t plain = 0;
    const auto flush = [&](std::size_t end) { AppendUtf8(out, text.substr(plain, end - plain)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A valid surrogate pair is one character that UTF-8 can hold, so it stays in the plain
        // run.
        if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i; // a pair: one character
            continue;
        }
        if (unit != u'%' && !IsHigh(unit) && !IsLow(unit)) {
            continue;
        }
        flush(i);
        plain = i + 1;
        if (unit == u'%') {
            out += "%25";
        } else if (IsEscapedByte(unit)) {
            out += '%';
            AppendHex(out, unit - 0xDC00u, 2);
        } else {
            out += "%u";
            AppendHex(out, unit, 4);
        }
    }
    flush(text.size());
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of the `digits` hexadecimal digits at `at` of `text`, or -1.
long HexAt(std::string_view text, std::size_t at, std::size_t digits) {
    if (at + digits > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// The text of a field: escapes undone, other bytes as a file name's (a byte
// outside valid UTF-8 that another tool wrote stays that byte).
std::u16string DecodedText(std::string_view field) {
    // Plain bytes and "%XX" bytes collect in `bytes` and are converted together by
    // TextOfFileNameBytes. A "%u" unit first flushes what has collected, so the text keeps its
    // order.
    std::u16string text;
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%') {
            // This takes "%u" plus four hex digits; `i += 5` skips the 'u' and the digits, and the
            // loop's own step skips the '%'. A '%' with no valid escape after it falls through and
            // stays a literal '%' byte, while "%25" decodes through the byte branch.
            if (const long unit = field.substr(i + 1, 1) == "u" ? HexAt(field, i + 2, 4) : -1;
                unit >= 0) {
                text += TextOfFileNameBytes(bytes);
                bytes.clear();
                text += static_cast<char16_t>(unit);
                i += 5;
                continue;
            }
            if (const long byte = HexAt(field, i + 1, 2); byte >= 0) {
                bytes += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        bytes += field[i];
    }
    text += TextOfFileNameBytes(bytes);
    return text;
}

void AppendField(std::string& out, std::string_view field) {
    // Only a field holding a comma, quote, CR or LF is quoted, so most fields are written exactly
    // as they stand.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendRecord(std::string& out, const std::array<std::string, 6>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

// Hands each record of `text` (RFC 4180, LF alone accepted) to `take`, as its
// fields, until `take` returns false. A quote inside an unquoted field, or
// text after a closing quote, is taken as it stands. A record of more than
// RecordFieldLimit fields is handed over with RecordFieldLimit + 1 (the rest
// are not kept), so a hostile line never costs more than its own bytes.
constexpr std::size_t RecordFieldLimit = 64;

// `fieldStarted` tells whether the current field already has a character. Only a quote at a
// field's very start opens quoting, so "ab\"c" keeps its quote and a quote after a closing quote
// is literal. A CR that is not followed by LF stays inside the field.
void ForEachRecord(std::string_view text,
                   const std::function<bool(const std::vector<std::string>&)>& take) {
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        // The record holds at most RecordFieldLimit + 1 fields. Extra fields are dropped, and the
        // over-long count still tells the reader the record is damaged.
        if (record.size() <= RecordFieldLimit) {
            record.push_back(std::move(field));
        }
        field.clear();
        fieldStarted = false;
    };
    // False when `take` wants no more.
    const auto endRecord = [&] {
        endField();
        // A blank line reaches `take` as a single empty field. It is skipped, and reading goes on.
        const bool empty = record.size() == 1 && record.front().empty(); // an empty line
        const bool more = empty || take(record);
        record.clear();
        return more;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += c == '\r' ? 1 : 0;
            if (!endRecord()) {
                return;
            }
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // A last record with no line break after it is still handed over. Text that ends in "\r\n"
    // leaves nothing pending, so no extra empty record appears.
    if (!field.empty() || !record.empty() || quoted) {
        endRecord();
    }
}

} // namespace

std::string ManifestText(const std::vector<ManifestRow>& rows) {
    std::string text;
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        text += i > 0 ? "," : "";
        text += Columns[i];
    }
    text += "\r\n";
    for (const ManifestRow& row : rows) {
        AppendRecord(
            text, {EncodedText(row.copy), EncodedText(row.source), std::to_string(row.size),
                   row.sha256 ? HexOf(*row.sha256) : std::string(), row.captureTime, row.offset});
    }
    return text;
}

ManifestReading ReadManifestText(std::string_view text) {
    ManifestReading reading;
    // The mark is removed before parsing so that the first header name compares equal to "copy".
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // the byte-order mark a spreadsheet may add
    }
    std::array<std::optional<std::size_t>, Columns.size()> at;
    std::size_t width = 0;
    bool header = true;
    ForEachRecord(text, [&](const std::vector<std::string>& record) {
        if (header) {
            header = false;
            for (std::size_t i = 0; i < record.size(); ++i) {
                for (std::size_t column = 0; column < Columns.size(); ++column) {
                    // When a header name repeats, its first column is used.
                    if (record[i] == Columns[column] && !at[column]) {
                        at[column] = i;
                    }
                }
            }
            // `width` is the header's field count. Every later record must have exactly that many
            // fields, or it counts as damaged.
            width = record.size();
            reading.headerFound = at[0] && at[2] && at[3];
            // Returning false without the required columns stops ForEachRecord, so `rows` stays
            // empty.
            return reading.headerFound;
        }
        // This fires only when another record arrives after ManifestRowLimit rows have been kept.
        // A file of exactly that many rows is therefore not too large. Damaged records do not
        // count toward the limit.
        if (reading.rows.size() == ManifestRowLimit) {
            reading.tooLarge = true;
            return false;
        }
        if (record.size() != width) {
            ++reading.damagedRows;
            return true;
        }
        const auto field = [&](std::size_t column) -> std::string_view {
            // A column missing from the header reads as an empty field, so a manifest without
            // "source" still gives rows, each with an empty source.
            return at[column] ? std::string_view(record[*at[column]]) : std::string_view();
        };
        ManifestRow row;
        const std::string_view size = field(2);
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), row.size);
        Sha256Digest digest{};
        const std::string_view sha = field(3);
        // The size must be a whole decimal number with nothing after it and must fit in 64 bits.
        // "12a", "" and an overflowing value all count as damaged.
        if (size.empty() || error != std::errc() || end != size.data() + size.size() ||
            (!sha.empty() && !ReadHexDigest(sha, digest))) {
            ++reading.damagedRows;
            return true;
        }
        if (!sha.empty()) {
            row.sha256 = digest;
        }
        row.copy = DecodedText(field(0));
        row.source = DecodedText(field(1));
        row.captureTime = field(4);
        row.offset = field(5);
        reading.rows.push_back(std::move(row));
        return true;
    });
    return reading;
}

bool IsPlainFileName(std::u16string_view name) {
    // The explicit length 2 makes the search include the NUL character, which a plain u"/\0" would
    // cut off.
    if (name.empty() || name == u"." || name == u".." ||
        name.find_first_of(u"/\0", 0, 2) != std::u16string_view::npos) {
        return false;
    }
#ifdef _WIN32
    if (name.find_first_of(u"\\:") != std::u16string_view::npos) {
        return false;
    }
#endif
    const std::optional<std::filesystem::path> path = FileSystemPathOf(name);
    // A name that does not convert to a path fails here. A path that still has a root or a parent
    // part, or that differs from its own file name, also fails.
    return path && !path->has_root_path() && !path->has_parent_path() && *path == path->filename();
}

std::error_code ReadManifest(const std::filesystem::path& folder, ManifestReading& reading) {
    // The reading is cleared first, so an error returned before parsing leaves no rows from an
    // earlier call.
    reading = {};
    const std::filesystem::path path = folder / ManifestFileName;
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(path, false, error);
    if (error) {
        return error;
    }
    if (status->type != FileStatus::Type::Regular) {
        return NotRegularFileError();
    }
    // The size is checked before the file is opened, so an oversized file is never read.
    if (status->size > ManifestSizeLimit) {
        return std::make_error_code(std::errc::file_too_large);
    }
    SystemFile file;
    if ((error = OpenForReading(path, file))) {
        return error;
    }
    std::string text;
    std::vector<char> block(64 << 10);
    for (;;) {
        const std::size_t count = file.Read(block.data(), block.size(), error);
        if (error) {
            return error;
        }
        if (count == 0) {
            break;
        }
        // The limit is checked again while reading, because the file can grow after StatusOf.
        if (text.size() + count > ManifestSizeLimit) {
            return std::make_error_code(std::errc::file_too_large); // it grew meanwhile
        }
        text.append(block.data(), count);
    }
    reading = ReadManifestText(text);
    // The partial rows stay in `reading`, but the error tells callers such as AddToManifest not to
    // rewrite a manifest they have only partly read.
    if (reading.tooLarge) {
        return std::make_error_code(std::errc::file_too_large);
    }
    return {};
}

std::error_code WriteManifest(const std::filesystem::path& folder,
                              const std::vector<ManifestRow>& rows,
                              const std::optional<FileStatus>& replacing) {
    // The whole text is built before the part file is created, so the write step only puts bytes
    // in place.
    const std::string text = ManifestText(rows);
    PartFile part;
    if (const std::error_code error = part.create(folder)) {
        return error;
    }
    if (const std::error_code error = part.file().Write(text.data(), text.size())) {
        return error;
    }
    return part.commit(folder / ManifestFileName, replacing);
}

std::error_code AddToManifest(const std::filesystem::path& folder,
                              const std::vector<ManifestRow>& rows) {
    std::error_code error;
    const std::optional<FileStatus> status = StatusOf(folder / ManifestFileName, false, error);
    ManifestReading earlier;
    // The manifest is read only when StatusOf found it. A file that does not exist leaves
    // `earlier` empty and `status` empty, so WriteManifest creates a new one.
    if (status) {
        if ((error = ReadManifest(folder, earlier))) {
            return error;
        }
        if (!earlier.headerFound) {
            return std::make_error_code(std::errc::file_exists);
        }
    } else if (error != std::errc::no_such_file_or_directory) {
        return error;
    }
    std::unordered_set<std::u16string> written;
    for (const ManifestRow& row : rows) {
        written.insert(row.copy);
    }
    std::vector<ManifestRow> merged;
    for (ManifestRow& row : earlier.rows) {
        // A name in `rows` is replaced by its new row. A name that is not plain is dropped.
        // Checking the name here also guarantees that FileSystemPathOf below returns a value,
        // which makes `*name` valid.
        if (!IsPlainFileName(row.copy) || written.contains(row.copy)) {
            continue;
        }
        const std::optional<std::filesystem::path> name = FileSystemPathOf(row.copy);
        std::error_code missing;
        // A listed copy is kept only if a regular file of that name still exists in the folder.
        // Any error, including "not found", drops the row.
        const std::optional<FileStatus> copy = StatusOf(folder / *name, false, missing);
        if (copy && copy->type == FileStatus::Type::Regular) {
            written.insert(row.copy); // a name listed twice keeps its first row
            merged.push_back(std::move(row));
        }
    }
    merged.insert(merged.end(), rows.begin(), rows.end());
    // Passing the status from before the read lets the commit refuse if the manifest changed since
    // it was read.
    return WriteManifest(folder, merged, status);
}

} // namespace velmora
