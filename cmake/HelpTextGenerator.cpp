// Build tool: turns the help-text data files, one per area of the settings tree, into one C++
// source of constant data.
//
//     zr_help_text_generator <area file>... <output.cpp>
//
// The files are read in the order given, the order in which the table enters the areas. The
// output defines one constant character array per distinct text, the array of all rows
// (identifier, text) in the order of the files, and for each file its own constant list of rows,
// named after the file (Configuration.txt gives kConfigurationHelpRows), all of static storage and
// constant initialisation: the program reads the texts where the compiler put them, copies
// nothing and parses nothing at its start. The areas' lists lie one after the other in the array
// of all rows, so that every row can also be read as one run. Identifiers are written by their
// names, so a name that is no identifier fails the build. A data file's form (see its head):
//   - lines starting with "#" before the first record are comments;
//   - "@ <identifier>" starts a record whose text is every byte up to the line feed before the
//     next record (the last text of a file ends at the end of that file, less a final line feed);
//   - "@ <identifier> = <earlier identifier>" gives an identifier the very text of an earlier one,
//     of the same file or of an earlier one.
// A record the table could not take (a name that is no identifier name, one entered twice, an
// empty text, a reference to no earlier record) stops the build with its file and line number,
// and so does a file whose name gives no list name.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    std::size_t text;  // index into the distinct texts
};

struct Text {
    std::string owner;  // the identifier whose record holds the text
    std::string bytes;
};

struct Failure {
    std::size_t line;  // 0: the file as a whole
    std::string what;
};

// One data file: one area's rows, rows[first] .. rows[first + count - 1].
struct Area {
    std::string list;  // the name of its constant list
    std::size_t first;
    std::size_t count;
};

bool isName(const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::string trimmed(const std::string& s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && s[begin] == ' ')
        ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\r'))
        --end;
    return s.substr(begin, end - begin);
}

std::size_t lineOf(const std::string& data, std::size_t at)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < data.size(); ++i)
        line += data[i] == '\n' ? 1 : 0;
    return line;
}

// Reads the records of one file after those of the files before it (textOf holds every record
// read so far); throws a Failure for the first record the table could not take.
void readRecords(const std::string& data, std::vector<Row>& rows, std::vector<Text>& texts,
                 std::map<std::string, std::size_t>& textOf)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t next = data.find('\n', at);
        const std::size_t end = next == std::string::npos ? data.size() : next;
        if (data.compare(at, 2, "@ ") == 0)
            starts.push_back(at);
        else if (starts.empty() && end > at && data[at] != '#' && !trimmed(data.substr(at, end - at)).empty())
            throw Failure{lineOf(data, at), "neither a comment nor a record"};
        at = end + 1;
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t line = lineOf(data, starts[i]);
        std::size_t headerEnd = data.find('\n', starts[i]);
        if (headerEnd == std::string::npos)
            headerEnd = data.size();
        const std::string header = data.substr(starts[i] + 2, headerEnd - starts[i] - 2);
        const std::size_t equals = header.find('=');
        const std::string name = trimmed(header.substr(0, equals));
        if (!isName(name))
            throw Failure{line, "\"" + name + "\" is no identifier name"};
        if (textOf.count(name) != 0)
            throw Failure{line, name + " has a text already"};
        std::size_t text = 0;
        if (equals != std::string::npos) {
            const std::string earlier = trimmed(header.substr(equals + 1));
            const auto found = textOf.find(earlier);
            if (found == textOf.end())
                throw Failure{line, "\"" + earlier + "\" names no earlier record"};
            text = found->second;
        } else {
            std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : data.size();
            if (i + 1 == starts.size() && end > headerEnd && data.back() == '\n')
                --end;
            const std::size_t begin = headerEnd + 1 < end ? headerEnd + 1 : end;
            if (begin >= end)
                throw Failure{line, name + " has an empty text"};
            text = texts.size();
            texts.push_back({name, data.substr(begin, end - begin)});
        }
        textOf[name] = text;
        rows.push_back({name, text});
    }
}

// A text as C++ string literals, one for each of its lines, so that the source reads like the
// data file.
std::string literal(const std::string& bytes)
{
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t lineFeed = bytes.find('\n', at);
        const std::size_t end = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
        if (!out.empty())
            out += "\n    ";
        out += '"';
        char previous = '\0';
        for (std::size_t i = at; i < end; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\\' || c == '"') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '?' && previous == '?') {
                out += "\\?"; // never a trigraph
            } else if (c < 0x20 || c > 0x7e) {
                // Always three digits, so that a digit after it stays a character of its own.
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
                out += octal;
            } else {
                out += static_cast<char>(c);
            }
            previous = static_cast<char>(c);
        }
        out += '"';
        at = end;
    }
    return out;
}

std::string source(const std::string& dataNames, const std::vector<Row>& rows, const std::vector<Text>& texts,
                   const std::vector<Area>& areas)
{
    std::ostringstream out;
    out << "// Generated data: the help texts of " << dataNames << ", written by the build. Do not edit by hand.\n"
        << "#include \"tables/help/HelpTextTable.h\"\n\n"
        << "#include <cstddef>\n"
        << "#include <span>\n\n"
        << "namespace {\n\n";
    for (const Text& t : texts)
        out << "constexpr char kText_" << t.owner << "[] =\n    " << literal(t.bytes) << ";\n\n";
    out << "} // namespace\n\n"
        << "extern const HelpTextRow kHelpTextRows[];\n"
        << "extern const std::size_t kHelpTextRowCount;\n\n"
        << "constinit const HelpTextRow kHelpTextRows[] = {\n";
    for (const Area& a : areas) {
        out << "    // " << a.list << "\n";
        for (std::size_t i = a.first; i < a.first + a.count; ++i)
            out << "    {" << rows[i].name << ", kText_" << texts[rows[i].text].owner << "},\n";
    }
    out << "};\n\n"
        << "constinit const std::size_t kHelpTextRowCount = " << rows.size() << ";\n";
    for (const Area& a : areas)
        out << "\nextern const std::span<const HelpTextRow> " << a.list << ";\n"
            << "constinit const std::span<const HelpTextRow> " << a.list << " {kHelpTextRows + " << a.first << ", "
            << a.count << "};\n";
    return out.str();
}

std::string fileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of a file's constant list: its name without the extension, between "k" and "HelpRows".
std::string listName(const std::string& path)
{
    std::string stem = fileName(path);
    if (const std::size_t dot = stem.find('.'); dot != std::string::npos)
        stem.erase(dot);
    if (!isName(stem))
        throw Failure{0, "\"" + stem + "\" gives no list name"};
    return "k" + stem + "HelpRows";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "zr_help_text_generator")
                  << " <data file>... <output file>\n";
        return 2;
    }
    const std::string output = argv[argc - 1];
    std::vector<Row> rows;
    std::vector<Text> texts;
    std::vector<Area> areas;
    std::map<std::string, std::size_t> textOf;
    std::string names;
    for (int file = 1; file < argc - 1; ++file) {
        const std::string path = argv[file];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << path << ": cannot be read\n";
            return 1;
        }
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            const std::string list = listName(path);
            const std::size_t first = rows.size();
            readRecords(data, rows, texts, textOf);
            areas.push_back({list, first, rows.size() - first});
        } catch (const Failure& f) {
            if (f.line == 0)
                std::cerr << path << ": " << f.what << "\n";
            else
                std::cerr << path << ":" << f.line << ": " << f.what << "\n";
            return 1;
        }
        names += (names.empty() ? "" : ", ") + fileName(path);
    }
    // Written whole or not at all: a failed run leaves no source that looks finished.
    const std::string text = source(names, rows, texts, areas);
    const std::string partial = output + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::cerr << partial << ": cannot be written\n";
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot be written\n";
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
