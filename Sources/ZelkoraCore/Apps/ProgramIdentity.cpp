#include "ZelkoraCore/Apps/ProgramIdentity.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

namespace zelkora::ProgramIdentity {
namespace {

namespace fs = std::filesystem;
using Words = std::span<const std::string>;

// A shell line inside a shell line inside …: deeper than this is no launcher's Exec line.
constexpr int kMaxDepth = 8;

enum class Family {
    none,
    shell,
    python,
    perl,
    ruby,
    node,
    php,
    java,
    lua,
    gjs,
    tcl,
    rscript,
    env,
    wrapper,
    flatpak,
    snap
};

// "python3.11" -> true for "python": the name, then only a version.
bool isVersioned(std::string_view name, std::string_view stem) {
    return name.starts_with(stem) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

Family familyOf(std::string_view name) {
    constexpr std::array<std::string_view, 10> shells{"sh",   "bash", "dash", "zsh", "ksh",
                                                      "mksh", "ash",  "fish", "csh", "tcsh"};
    if (std::find(shells.begin(), shells.end(), name) != shells.end()) {
        return Family::shell;
    }
    struct Versioned {
        std::string_view stem;
        Family family;
    };
    constexpr std::array<Versioned, 10> versioned{{{"python", Family::python},
                                                   {"pypy", Family::python},
                                                   {"perl", Family::perl},
                                                   {"ruby", Family::ruby},
                                                   {"php", Family::php},
                                                   {"lua", Family::lua},
                                                   {"luajit", Family::lua},
                                                   {"tclsh", Family::tcl},
                                                   {"wish", Family::tcl},
                                                   {"node", Family::node}}};
    for (const auto& [stem, family] : versioned) {
        if (isVersioned(name, stem)) {
            return family;
        }
    }
    if (name == "nodejs")
        return Family::node;
    if (name == "java")
        return Family::java;
    if (name == "gjs")
        return Family::gjs;
    if (name == "Rscript")
        return Family::rscript;
    if (name == "env")
        return Family::env;
    if (name == "nohup" || name == "setsid" || name == "nice" || name == "ionice" || name == "exec" ||
        name == "stdbuf" || name == "chrt" || name == "taskset") {
        return Family::wrapper;
    }
    if (name == "flatpak")
        return Family::flatpak;
    if (name == "snap")
        return Family::snap;
    return Family::none;
}

bool isIn(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Options of an interpreter whose value is the next word.
bool takesValue(Family family, std::string_view option) {
    switch (family) {
    case Family::python:
        return isIn(option, {"-W", "-X", "-Q"});
    case Family::ruby:
        return isIn(option, {"-I", "-r", "-C"});
    case Family::node:
        return isIn(option, {"-r", "--require", "--loader", "--import", "-C", "--conditions"});
    case Family::php:
        return isIn(option, {"-c", "-d", "-z"});
    case Family::java:
        return isIn(option, {"-cp", "-classpath", "--class-path", "-p", "--module-path", "--add-modules"});
    case Family::lua:
        return isIn(option, {"-l"});
    case Family::gjs:
        return isIn(option, {"-I", "--include-path"});
    default:
        return false;
    }
}

// Options of a wrapper (nice, ionice, stdbuf, exec …) whose value is the next word.
bool wrapperTakesValue(std::string_view wrapper, std::string_view option) {
    if (wrapper == "nice")
        return isIn(option, {"-n", "--adjustment"});
    if (wrapper == "ionice")
        return isIn(option, {"-c", "-n", "-p", "-P", "-u", "--class", "--classdata"});
    if (wrapper == "stdbuf")
        return isIn(option, {"-i", "-o", "-e", "--input", "--output", "--error"});
    if (wrapper == "exec")
        return option == "-a";
    return false;
}

// `flatpak run` options whose value may follow as the next word ("--command calc").
bool flatpakTakesValue(std::string_view option) {
    return isIn(option, {"--command",
                         "--branch",
                         "--arch",
                         "--runtime",
                         "--runtime-version",
                         "--cwd",
                         "--env",
                         "--filesystem",
                         "--nofilesystem",
                         "--socket",
                         "--nosocket",
                         "--device",
                         "--nodevice",
                         "--share",
                         "--unshare",
                         "--persist",
                         "--talk-name",
                         "--own-name",
                         "--system-talk-name",
                         "--system-own-name",
                         "--add-policy",
                         "--remove-policy",
                         "--app-path",
                         "--usr-path"});
}

// Options that hand the interpreter its program as text or as a module instead of a file.
std::optional<std::string_view> inlineKind(Family family, std::string_view option) {
    switch (family) {
    case Family::python:
        return option == "-c" ? "code:" : option == "-m" ? "module:" : std::optional<std::string_view>();
    case Family::perl:
        return isIn(option, {"-e", "-E"}) ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::ruby:
        return option == "-e" ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::node:
        return isIn(option, {"-e", "--eval", "-p", "--print"}) ? std::optional<std::string_view>("code:")
                                                               : std::nullopt;
    case Family::php:
        return option == "-r" ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::lua:
        return option == "-e" ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::gjs:
        return option == "-c" ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::rscript:
        return option == "-e" ? std::optional<std::string_view>("code:") : std::nullopt;
    case Family::java:
        return isIn(option, {"-m", "--module"}) ? std::optional<std::string_view>("module:") : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::string baseName(std::string_view word) {
    const auto slash = word.find_last_of('/');
    return std::string(slash == std::string_view::npos ? word : word.substr(slash + 1));
}

std::string canonicalText(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal().string() : resolved.string();
}

// A word naming a file: absolute, or relative to the working directory when that is known.
std::optional<std::string> resolvedPath(const std::string& word, const Resolver& resolver) {
    if (word.starts_with('/')) {
        return canonicalText(word);
    }
    if (!resolver.workingDirectory.empty()) {
        return canonicalText(resolver.workingDirectory / word);
    }
    return std::nullopt;
}

// "/snap/bin/foo.bar" runs the app bar of the snap foo.
std::string snapName(std::string_view app) {
    return std::string(app.substr(0, app.find('.')));
}

std::vector<std::string> programKeys(const std::string& word, const Resolver& resolver) {
    if (word.find('/') == std::string::npos) {
        const auto found = resolver.findProgram ? resolver.findProgram(word) : std::nullopt;
        if (!found) {
            return {};
        }
        if (found->string().starts_with("/snap/bin/")) {
            return {"snap:" + snapName(found->filename().string())};
        }
        return {"program:" + canonicalText(*found)};
    }
    if (word.starts_with("/snap/bin/")) {
        return {"snap:" + snapName(baseName(word))};
    }
    if (const auto path = resolvedPath(word, resolver)) {
        return {"program:" + *path};
    }
    return {};
}

// A script handed to an interpreter: a path when it can be resolved, its word as it stands too,
// so that a process whose folder is unknown still meets an entry that named the script bare.
std::vector<std::string> scriptKeys(const std::string& word, const Resolver& resolver) {
    std::vector<std::string> out;
    const bool bare = word.find('/') == std::string::npos;
    if (const auto path = resolvedPath(word, resolver)) {
        out.push_back("program:" + *path);
    }
    if (bare || out.empty()) {
        out.push_back("name:" + word);
    }
    return out;
}

// The words of a shell line split into simple commands at ; & | && || and line breaks, quoting
// undone. Enough of the shell to find the command that runs last.
std::vector<std::vector<std::string>> shellCommands(std::string_view text) {
    std::vector<std::vector<std::string>> commands(1);
    std::optional<std::string> word;
    const auto endWord = [&] {
        if (word) {
            commands.back().push_back(std::move(*word));
            word.reset();
        }
    };
    const auto endCommand = [&] {
        endWord();
        if (!commands.back().empty()) {
            commands.emplace_back();
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            endWord();
        } else if (c == '&' && ((i > 0 && (text[i - 1] == '>' || text[i - 1] == '<')) ||
                                (i + 1 < text.size() && text[i + 1] == '>'))) {
            word = word.value_or("") + c; // a redirection (2>&1, &>file), not a separator
        } else if (c == ';' || c == '&' || c == '|' || c == '\n' || c == '(' || c == ')') {
            endCommand();
        } else if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            word = word.value_or("") +
                   std::string(text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                  : close - i - 1));
            i = close == std::string_view::npos ? text.size() : close;
        } else if (c == '"') {
            std::string quoted;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                quoted.push_back(text[i]);
            }
            word = word.value_or("") + quoted;
        } else if (c == '\\' && i + 1 < text.size()) {
            word = word.value_or("") + text[++i];
        } else {
            word = word.value_or("") + c;
        }
    }
    endCommand();
    commands.pop_back();
    return commands;
}

bool isAssignment(std::string_view word) {
    const auto equals = word.find('=');
    return equals != std::string_view::npos && equals > 0 &&
           std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(equals),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; }) &&
           !std::isdigit(static_cast<unsigned char>(word.front()));
}

std::vector<std::string> keysAt(Words argv, const Resolver& resolver, int depth);

std::vector<std::string> shellLineKeys(std::string_view line, Resolver resolver, int depth) {
    // A command substitution decides what runs only when the line runs.
    if (line.find("$(") != std::string_view::npos || line.find('`') != std::string_view::npos) {
        return {};
    }
    const auto commands = shellCommands(line);
    // "cd /opt/x && exec ./run": the folder a later relative program starts from.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        if (commands[i].size() == 2 && commands[i][0] == "cd" && commands[i][1].starts_with('/')) {
            resolver.workingDirectory = commands[i][1];
        }
    }
    // The last command that starts a program: builtins such as "wait" or "exit" after it start
    // none.
    const auto isBuiltin = [](const std::vector<std::string>& command) {
        return command.empty() ||
               isIn(command.front(), {"wait", "exit", "true", "false", ":", "echo", "printf", "cd", "export",
                                      "unset", "set", "read", "test", "[", "trap"});
    };
    const auto chosen = std::find_if_not(commands.rbegin(), commands.rend(), isBuiltin);
    if (chosen == commands.rend()) {
        return {};
    }
    Words last = *chosen;
    while (!last.empty() && isAssignment(last.front())) {
        last = last.subspan(1);
    }
    // A variable as the program is decided only when the line runs.
    if (last.empty() || last.front().find('$') != std::string::npos) {
        return {};
    }
    return keysAt(last, resolver, depth + 1);
}

std::vector<std::string> shellKeys(Words argv, const Resolver& resolver, int depth) {
    std::size_t i = 1;
    bool command = false;
    for (; i < argv.size() && argv[i].size() > 1 && (argv[i][0] == '-' || argv[i][0] == '+'); ++i) {
        const std::string& option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (option == "-o" || option == "+o" || option == "-O" || option == "+O") {
            ++i;
        } else if (option[0] == '-' && option[1] != '-' && option.find('c') != std::string::npos) {
            command = true;
        }
    }
    if (command) {
        return i < argv.size() ? shellLineKeys(argv[i], resolver, depth) : std::vector<std::string>{};
    }
    return i < argv.size() ? scriptKeys(argv[i], resolver) : programKeys(argv[0], resolver);
}

std::vector<std::string> interpreterKeys(Family family, Words argv, const Resolver& resolver) {
    std::size_t i = 1;
    for (; i < argv.size() && argv[i].size() > 1 && argv[i][0] == '-'; ++i) {
        const std::string& option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (const auto kind = inlineKind(family, option)) {
            return i + 1 < argv.size() ? std::vector<std::string>{std::string(*kind) + argv[i + 1]}
                                       : std::vector<std::string>{};
        }
        if ((family == Family::java && option == "-jar") || (family == Family::php && option == "-f")) {
            ++i;
            break;
        }
        if (takesValue(family, option)) {
            ++i;
        }
    }
    return i < argv.size() ? scriptKeys(argv[i], resolver) : programKeys(argv[0], resolver);
}

// env [-i] [-u NAME] [-C DIR] [NAME=VALUE]… program …; -S splits its value into words.
std::vector<std::string> envKeys(Words argv, const Resolver& resolver, int depth) {
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        const std::string& word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "-S" || word == "--split-string") {
            if (i + 1 >= argv.size()) {
                return {};
            }
            auto split = shellCommands(argv[i + 1]);
            std::vector<std::string> rest = split.empty() ? std::vector<std::string>{} : split.front();
            rest.insert(rest.end(), argv.begin() + static_cast<std::ptrdiff_t>(i + 2), argv.end());
            return keysAt(rest, resolver, depth + 1);
        }
        if (isIn(word, {"-u", "--unset", "-C", "--chdir"})) {
            ++i;
        } else if (!word.starts_with('-') && !isAssignment(word)) {
            break;
        }
    }
    return keysAt(argv.subspan(std::min(i, argv.size())), resolver, depth + 1);
}

std::vector<std::string> wrapperKeys(Words argv, const Resolver& resolver, int depth) {
    const std::string name = baseName(argv[0]);
    std::size_t i = 1;
    for (; i < argv.size() && argv[i].size() > 1 && argv[i][0] == '-'; ++i) {
        if (argv[i] == "--") {
            ++i;
            break;
        }
        if (wrapperTakesValue(name, argv[i])) {
            ++i;
        }
    }
    // chrt and taskset take a priority or a mask before the program.
    if ((name == "chrt" || name == "taskset") && i < argv.size()) {
        ++i;
    }
    return keysAt(argv.subspan(std::min(i, argv.size())), resolver, depth + 1);
}

// flatpak [options] run [options] APP-ID …, snap run [options] NAME[.APP] …
std::vector<std::string> sandboxKeys(Family family, Words argv, const Resolver& resolver) {
    const auto run = std::find(argv.begin() + 1, argv.end(), "run");
    if (run == argv.end()) {
        return programKeys(argv[0], resolver);
    }
    for (auto word = run + 1; word != argv.end(); ++word) {
        if (!word->starts_with('-')) {
            return {family == Family::flatpak ? "flatpak:" + *word : "snap:" + snapName(*word)};
        }
        if (family == Family::flatpak && flatpakTakesValue(*word) && word + 1 != argv.end()) {
            ++word;
        }
    }
    return {};
}

std::vector<std::string> keysAt(Words argv, const Resolver& resolver, int depth) {
    if (argv.empty() || argv[0].empty() || depth > kMaxDepth) {
        return {};
    }
    const Family family = familyOf(baseName(argv[0]));
    switch (family) {
    case Family::none:
        return programKeys(argv[0], resolver);
    case Family::shell:
        return shellKeys(argv, resolver, depth);
    case Family::env:
        return envKeys(argv, resolver, depth);
    case Family::wrapper:
        return wrapperKeys(argv, resolver, depth);
    case Family::flatpak:
    case Family::snap:
        return sandboxKeys(family, argv, resolver);
    default:
        return interpreterKeys(family, argv, resolver);
    }
}

// "0::/user.slice/…/app-flatpak-org.gnome.Calculator-1234.scope" and
// "0::/user.slice/…/snap.firefox.firefox-0f1e….scope".
std::vector<std::string> controlGroupKeys(std::string_view groups) {
    std::vector<std::string> out;
    constexpr std::string_view flatpak = "app-flatpak-";
    if (const auto at = groups.find(flatpak); at != std::string_view::npos) {
        std::string_view unit = groups.substr(at + flatpak.size());
        unit = unit.substr(0, unit.find_first_of("/\n"));
        if (unit.ends_with(".scope")) {
            unit.remove_suffix(6);
        }
        // The instance number after the last dash is no part of the id.
        if (const auto dash = unit.find_last_of('-'); dash != std::string_view::npos && dash > 0) {
            out.push_back("flatpak:" + std::string(unit.substr(0, dash)));
        }
    }
    constexpr std::string_view snap = "/snap.";
    if (const auto at = groups.find(snap); at != std::string_view::npos) {
        std::string_view unit = groups.substr(at + snap.size());
        unit = unit.substr(0, unit.find_first_of("./\n"));
        if (!unit.empty()) {
            out.push_back("snap:" + std::string(unit));
        }
    }
    return out;
}

} // namespace

std::vector<std::string> keys(std::span<const std::string> argv, const Resolver& resolver) {
    return keysAt(argv, resolver, 0);
}

std::vector<std::string> processKeys(const std::optional<fs::path>& executable,
                                     std::span<const std::string> argv, const fs::path& workingDirectory,
                                     std::string_view controlGroups) {
    std::vector<std::string> out;
    if (executable && executable->is_absolute()) {
        // A program replaced by an update while it runs shows as "/usr/bin/x (deleted)".
        std::string path = executable->string();
        constexpr std::string_view deleted = " (deleted)";
        if (path.ends_with(deleted)) {
            path.erase(path.size() - deleted.size());
        }
        out.push_back("program:" + canonicalText(path));
        // /snap/<name>/<revision>/…
        if (path.starts_with("/snap/")) {
            const std::string_view rest = std::string_view(path).substr(6);
            out.push_back("snap:" + std::string(rest.substr(0, rest.find('/'))));
        }
    }
    // A bare program name in a command line is no evidence: the executable above tells it.
    const Resolver resolver{nullptr, workingDirectory};
    for (auto& key : keys(argv, resolver)) {
        out.push_back(std::move(key));
    }
    for (auto& key : controlGroupKeys(controlGroups)) {
        out.push_back(std::move(key));
    }
    std::vector<std::string> unique;
    for (auto& key : out) {
        if (std::find(unique.begin(), unique.end(), key) == unique.end()) {
            unique.push_back(std::move(key));
        }
    }
    return unique;
}

} // namespace zelkora::ProgramIdentity
