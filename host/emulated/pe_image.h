#pragma once

// Reads a 32-bit Windows DLL file (PE32, i386) the way the Windows loader
// does: checks its headers, lays its sections out at their relative
// addresses, and reads its imports, exports, base relocations, thread-local
// storage directory and resources. Anything that is not such a DLL, or whose
// tables point outside it, is refused with a one-line reason. Also the
// file's checksum, as Windows computes it.

#include "host/emulated/pages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::emulated {

// A relative address: bytes from the start of the laid-out image.
using Rva = std::uint32_t;

struct ImageSection {
    std::string name;
    Rva start;
    std::uint32_t size;  // in the laid-out image
    bool executable;
    bool writable;
};

// One function the DLL imports by name, and the entry of its import address
// table that the loader fills with the function's address.
struct ImportedFunction {
    std::string dll;  // as the file spells it: "KERNEL32.dll"
    std::string name;
    Rva slot;
};

// The thread-local storage directory, its addresses relative to the image.
struct TlsDirectory {
    Rva data_start;
    Rva data_end;
    Rva index;      // where the loader writes the module's slot number
    Rva callbacks;  // a null-terminated list of addresses, 0 for none
    std::uint32_t zero_fill;
};

struct ResourceData {
    Rva start;
    std::uint32_t size;
};

// One language of a resource.
struct ImageResource {
    std::uint32_t type;  // a number, or win32::resource_type_wave for the type named "WAVE"
    std::uint32_t id;
    std::uint16_t language;  // a Windows language id: 0x0409 US English
    Rva start;
    std::uint32_t size;
};

// A little-endian field of a Windows file's bytes, which the caller has
// checked lie inside it.
std::uint16_t file_u16(std::span<const unsigned char> file, std::size_t at);
std::uint32_t file_u32(std::span<const unsigned char> file, std::size_t at);

// The offset in the file of the optional header's CheckSum field. Throws
// ModuleFault for a file without a PE32 header.
std::size_t checksum_field(std::span<const unsigned char> file);

// The file's checksum as Windows' image-checksum routine computes it: the
// file's little-endian 16-bit words (an odd last byte a word of its own)
// added with end-around carry, the CheckSum field left out, then the file's
// length added. Throws ModuleFault as checksum_field does.
std::uint32_t image_checksum(std::span<const unsigned char> file);

class PeImage {
public:
    // Throws ModuleFault.
    explicit PeImage(std::span<const unsigned char> file);

    std::uint32_t preferred_base() const { return preferred_base_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(image_.size()); }
    // The laid-out image, as the module sees it at its preferred base.
    std::span<const unsigned char> bytes() const { return image_; }
    // The laid-out image's pages, for the process to map in place. The image
    // still reads them; they must stay mapped as long as it is used.
    Pages take_pages() { return std::move(pages_); }
    const std::vector<ImageSection>& sections() const { return sections_; }
    Rva entry_point() const { return entry_point_; }  // 0: none
    std::uint16_t subsystem() const { return subsystem_; }  // 2: a GUI program's, 3: a console program's
    std::uint32_t time_stamp() const { return time_stamp_; }  // the link's, in seconds since 1970; 0: none
    std::uint32_t checksum() const { return checksum_; }  // as the header holds it; 0: none
    const std::vector<ImportedFunction>& imports() const { return imports_; }
    // The 32-bit fields that hold absolute addresses, to move with the image.
    const std::vector<Rva>& relocations() const { return relocations_; }
    bool relocations_stripped() const { return relocations_stripped_; }
    const std::optional<TlsDirectory>& tls() const { return tls_; }

    // An exported symbol's address; nullopt when it is not exported.
    std::optional<Rva> export_rva(std::string_view symbol) const;

    // Every resource of a numbered type (or "WAVE") with a numbered id, once
    // per language, in the order of the resource directory.
    const std::vector<ImageResource>& resources() const { return resources_; }
    // A resource by numeric type (or win32::resource_type_wave for the type
    // named "WAVE") and numeric id, in the language that FindResource takes
    // for the process (win32::resource_language).
    std::optional<ResourceData> resource(std::uint32_t type, std::uint32_t id) const;
    // Whether the image holds any resource of the type.
    bool has_resource_type(std::uint32_t type) const;

    // Whether `at` lies in a section that holds code.
    bool in_code(Rva at) const;

    // Throws ModuleFault.
    [[noreturn]] void refuse(const std::string& reason) const;

private:
    struct DataDirectory {
        Rva at;
        std::uint32_t size;
    };

    struct Export {
        std::string symbol;
        Rva at;
    };

    void read_headers(std::span<const unsigned char> file);
    void read_imports(Rva directory, std::uint32_t size);
    void read_exports(Rva directory, std::uint32_t size);
    void read_relocations(Rva directory, std::uint32_t size);
    void read_tls(Rva directory, std::uint32_t size);
    void read_resources(Rva directory, std::uint32_t size);

    // Bounds-checked reads of the laid-out image; refuse names `what` when
    // the bytes lie outside it.
    std::uint16_t u16(Rva at, const char* what) const;
    std::uint32_t u32(Rva at, const char* what) const;
    std::string text(Rva at, const char* what) const;
    bool holds(Rva at, std::uint64_t size) const { return at <= image_.size() && size <= image_.size() - at; }

    std::uint32_t preferred_base_ = 0;
    Rva entry_point_ = 0;
    std::uint16_t subsystem_ = 0;
    std::uint32_t time_stamp_ = 0;
    std::uint32_t checksum_ = 0;
    bool relocations_stripped_ = false;
    std::vector<DataDirectory> directories_;
    Pages pages_;
    std::span<unsigned char> image_;  // the laid-out image, in pages_ or where they went
    std::vector<ImageSection> sections_;
    std::vector<ImportedFunction> imports_;
    std::vector<Export> exports_;
    std::vector<Rva> relocations_;
    std::optional<TlsDirectory> tls_;
    std::vector<ImageResource> resources_;
};

}  // namespace host::emulated
