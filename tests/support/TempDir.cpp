/*
 * Makes a uniquely named folder under the system temporary directory and writes files below it.
 * The folder and everything in it are deleted when the object is destroyed.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pixlor::test {

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "pixlor-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer ends up holding
    // the name that was made.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // A missing or unreadable file gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace pixlor::test
