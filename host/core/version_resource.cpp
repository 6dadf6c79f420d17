/*
 * Parses a version resource's bytes into a VersionResource. read_block walks the tree of blocks
 * recursively, bounding each child by its parent's end and refusing nesting past a fixed depth.
 * read_version_resource then checks the root's key and fixed information, takes the two four-part
 * versions and the file type from fixed offsets, and gathers the string pairs and translation
 * pairs from the grandchildren. Every malformed input ends in an InspectError through refuse, with
 * a one-line reason.
 */
#include "host/core/version_resource.h"

#include "host/core/inspect.h"
#include "host/emulated/codepages.h"
#include "host/emulated/pe_image.h"

namespace host {
namespace {

using emulated::file_u16;
using emulated::file_u32;

// A block: its length (2 bytes, the block's own bytes with its children),
// its value's length (in characters for a text, in bytes otherwise), its
// kind (1 text, 0 bytes), its key (UTF-16, ending in a zero), then its value
// and its children, each starting at a multiple of 4 bytes.
struct Block {
    std::u16string key;
    // Points into the caller's bytes, so a Block must not outlive them.
    std::span<const unsigned char> value;
    bool text;
    std::vector<Block> children;
};

// The length, value length and kind: three 2-byte fields.
constexpr std::size_t block_header_size = 6;
constexpr std::uint32_t fixed_info_signature = 0xFEEF04BD;
constexpr std::size_t fixed_info_size = 52;
// The root is depth 0, so a block at depth 4 is refused; this also bounds the recursion.
constexpr int deepest_block = 3;  // root, file info, string table, string

[[noreturn]] void refuse(const std::string& reason)
{
    throw InspectError("version resource: " + reason);
}

std::size_t aligned(std::size_t at)
{
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
    return (at + 3) & ~std::size_t{3};
}

// The block at `at`, which must end by `end`.
Block read_block(std::span<const unsigned char> bytes, std::size_t at, std::size_t end, int depth)
{
    if (depth > deepest_block) refuse("blocks nested too deep");
    if (end - at < block_header_size) refuse("a block is cut short");
    const std::size_t length = file_u16(bytes, at);
    const std::size_t value_length = file_u16(bytes, at + 2);
    const std::uint16_t kind = file_u16(bytes, at + 4);
    if (length < block_header_size) refuse("a block is shorter than its header");
    // Keeps each child inside its parent, so no read can pass the end of `bytes`.
    if (length > end - at) refuse("a block's length runs past its parent");
    const std::size_t block_end = at + length;

    Block block = {.key = {}, .value = {}, .text = kind == 1, .children = {}};
    std::size_t key_at = at + block_header_size;
    for (;; key_at += 2) {
        // key_at never passes block_end, because length is at least the header's size and the key
        // advances 2 bytes at a time, so the subtraction cannot wrap.
        if (block_end - key_at < 2) refuse("a key has no end");
        const char16_t c = file_u16(bytes, key_at);
        if (c == 0) break;
        block.key += c;
    }
    // For a block at 0 with key "A", the zero sits at 8 and the value starts at aligned(10) = 12.
    const std::size_t value_at = aligned(key_at + 2);
    // A text's length counts UTF-16 characters: 5 characters are 10 bytes.
    const std::size_t value_size = block.text ? 2 * value_length : value_length;
    if (value_size != 0) {
        // Alignment can put value_at past block_end, so that is checked before the subtraction.
        if (value_at > block_end || value_size > block_end - value_at) refuse("a value runs past its block");
        block.value = bytes.subspan(value_at, value_size);
    }
    // Each child is at least 6 bytes long, so the loop moves forward and ends; the child's length
    // read again here was already checked by its own read_block.
    for (std::size_t child = aligned(value_at + value_size); child < block_end;) {
        block.children.push_back(read_block(bytes, child, block_end, depth + 1));
        child = aligned(child + file_u16(bytes, child));
    }
    return block;
}

// A lone surrogate becomes U+FFFD.
std::string utf8(std::u16string_view text)
{
    return emulated::encode(emulated::CodePage::utf8, text, '?', false)->bytes;
}

// A text value up to its ending zero.
std::string text_of(const Block& block)
{
    std::u16string text;
    // A trailing odd byte is ignored, and the text stops at its first zero, so a length that
    // counts the terminator does no harm.
    for (std::size_t at = 0; at + 1 < block.value.size(); at += 2) {
        const char16_t c = file_u16(block.value, at);
        if (c == 0) break;
        text += c;
    }
    return utf8(text);
}

std::array<std::uint16_t, 4> version_of(std::span<const unsigned char> fixed, std::size_t at)
{
    // The high word holds the first two parts: high 0x00010002 with low 0x00030004 gives {1, 2, 3,
    // 4}.
    const std::uint32_t high = file_u32(fixed, at);
    const std::uint32_t low = file_u32(fixed, at + 4);
    return {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
            static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
}

}  // namespace

VersionResource read_version_resource(std::span<const unsigned char> bytes)
{
    const Block root = read_block(bytes, 0, bytes.size(), 0);
    if (root.key != u"VS_VERSION_INFO") refuse("the root block is not VS_VERSION_INFO");
    // The fixed information must be at least 52 bytes and begin with the signature, so that
    // offsets up to 36 can be read.
    if (root.value.size() < fixed_info_size || file_u32(root.value, 0) != fixed_info_signature) {
        refuse("no fixed file information");
    }
    VersionResource version = {
        .file_version = version_of(root.value, 8),
        .product_version = version_of(root.value, 16),
        .file_type = file_u32(root.value, 36),
        .strings = {},
        .translations = {},
    };
    for (const Block& info : root.children) {
        for (const Block& table : info.children) {
            // Under StringFileInfo each child is a table and each table's children are the
            // strings; the table's own key is not kept.
            if (info.key == u"StringFileInfo") {
                for (const Block& string : table.children) {
                    version.strings.emplace_back(utf8(string.key), text_of(string));
                }
            } else if (info.key == u"VarFileInfo" && table.key == u"Translation") {
                // Each translation is two 16-bit values; a trailing part shorter than 4 bytes is
                // ignored. Children under any other key are skipped.
                for (std::size_t at = 0; at + 4 <= table.value.size(); at += 4) {
                    version.translations.emplace_back(file_u16(table.value, at), file_u16(table.value, at + 2));
                }
            }
        }
    }
    return version;
}

std::string version_text(const std::array<std::uint16_t, 4>& version)
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
           std::to_string(version[3]);
}

}  // namespace host
