/*
 * Turns the raw output of a host process into parsed JSON that tests query by kind or by control
 * name. Packing and running go through m_install, and both run methods pass the child's result to
 * Parsed, which fills the lines that All, One and Kinds read. Problems are recorded as test
 * failures, not thrown, so callers still get a usable value.
 */
#include "HostHarness.h"

#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

namespace hosttest {

std::vector<json> HostRun::All(const std::string& kind) const {
    std::vector<json> out;
    for (const json& line : lines)
        if (line.is_object() && line.contains(kind)) out.push_back(line[kind]);
    return out;
}

json HostRun::One(const std::string& kind) const {
    std::vector<json> all = All(kind);
    EXPECT_EQ(all.size(), 1u) << "output lines of kind " << kind << " in:\n" << out;
    // EXPECT_EQ does not stop the test, so a caller goes on with null when nothing matched, or
    // with the first of several.
    return all.empty() ? json() : all.front();
}

std::vector<std::string> HostRun::Kinds() const {
    std::vector<std::string> kinds;
    for (const json& line : lines)
        kinds.push_back(line.is_object() && line.size() == 1 ? line.begin().key() : std::string("?"));
    return kinds;
}

std::string Cp1250ToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv knows no CP1250";
        return {};
    }
    // A Windows-1250 character needs at most three UTF-8 bytes, as the euro sign does, so one
    // iconv call has room enough.
    std::string out(bytes.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        ADD_FAILURE() << "not Windows-1250 at byte " << (bytes.size() - inLeft);
    // iconv has lowered outLeft by what it wrote: the single byte 0xB3 gives a buffer of 4,
    // outLeft 2 and a 2-byte result. After a failure the converted prefix remains.
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

// The child's run with its output lines parsed; a line that is no JSON fails the test.
HostRun Parsed(const testsupport::ChildRun& child) {
    HostRun run;
    run.exit = child.exit;
    run.out = child.out;
    run.err = child.err;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        try {
            // A line that fails to parse is not added, so later entries move up.
            run.lines.push_back(json::parse(line));
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "an output line is not JSON: " << line << "\n" << e.what();
        }
    }
    return run;
}

} // namespace

HostFolder::HostFolder()
    : m_install("ostrelka-host",
                {OSTRELKA_HOST_PATH, QUIMBEL_MODULE_PATH, PLATFORM_LIBRARY_PATH, QUIMBEL_PACK_PATH}) {}

HostFolder::~HostFolder() = default;

void HostFolder::BuildArchive(const Files& files) {
    const testsupport::ChildRun packed = m_install.Pack(files);
    ASSERT_EQ(packed.exit, 0) << packed.err;
    ASSERT_TRUE(fs::exists(Archive()));
}

HostRun HostFolder::Run(const std::string& script, const std::vector<std::string>& args) {
    return Parsed(m_install.Run(script, args));
}

HostRun HostFolder::RunArgs(const std::vector<std::string>& args) {
    return Parsed(m_install.RunArgs(args));
}

// The pointer refers into dump, so dump must outlive it; of equal names the first wins.
const json* FindControl(const json& dump, const std::string& name) {
    for (const json& c : dump)
        if (c["name"] == name) return &c;
    return nullptr;
}

json Control(const json& dump, const std::string& name) {
    if (const json* c = FindControl(dump, name)) return *c;
    ADD_FAILURE() << "no control " << name << " in the dump";
    return json::object();
}

} // namespace hosttest
