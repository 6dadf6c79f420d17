/*
 * Keeps host values by token and writes them into module variable records in a module's memory.
 * set_value checks each value against the token table, so the store only ever holds values of
 * their token's kind, and apply_setting reaches it through the same check. fill rewrites a whole
 * record: it saves the old value field, counts the lookup, records the value's form and writes the
 * current value. Text values are copied into the module once for each module and text, and the
 * copies are reused until forget drops that module's entries.
 */
#include "host/model/variable_store.h"

#include <array>
#include <cstring>

namespace host {

namespace {

// Names a value's kind for the mismatch message in set_value.
const char* kind_of(const HostValue& value)
{
    if (std::holds_alternative<double>(value)) return "a number";
    return std::holds_alternative<std::uint32_t>(value) ? "a whole number" : "a text";
}

}  // namespace

void VariableStore::set_value(std::uint32_t token, HostValue value)
{
    // at throws for a token that no gauge reads, so unknown tokens never enter the store.
    const Token& row = tokens_.at(token);
    if (!fits(row, value)) throw TokenError(describe(row) + " takes " + what_it_takes(row) + ", not " + kind_of(value));
    // A later value for the same token replaces the earlier one.
    values_[token] = std::move(value);
}

void VariableStore::apply_setting(std::string_view setting)
{
    // Errors from the token and from the value both get the setting prefixed, e.g. "--set 61=abc:
    // token 61 (indicated airspeed) takes a number (knots), not "abc"".
    try {
        auto [token, value] = tokens_.setting(setting);
        set_value(token->number, std::move(value));
    } catch (const TokenError& error) {
        throw TokenError("--set " + std::string(setting) + ": " + error.what());
    }
}

// With zeroed set, 0 or an empty text is written instead of the stored value, while the form and
// lookup count are still updated.
void VariableStore::fill(ModuleSpace& space, Address variable, bool zeroed) const
{
    writing_record([&] { return "module variable at " + hex_address(variable); },
                   [&] { write_value(space, variable, zeroed); });
}

// The host's fields keep the form of the value (0 none, then the order of
// HostValue's forms from 1), how often the record was looked up, and the
// value it held before this lookup, by which a change shows. The record is
// read and written whole, once each.
void VariableStore::write_value(ModuleSpace& space, Address variable, bool zeroed) const
{
    const frame::RecordLayout::Variable& fields = space.layout().variable;
    // The buffer is sized for the largest record; fields.size, which must not exceed
    // largest_variable, is how much of it this module's layout uses.
    std::array<unsigned char, largest_variable> record;
    space.read(variable, record.data(), fields.size);
    auto field = [&](std::size_t offset) { return record.data() + offset; };

    // The old value is saved before it is cleared, so the module can see a change; the value field
    // is 8 bytes for every kind.
    std::memcpy(field(fields.host_field), field(fields.value), 8);
    // Clearing first leaves zeros for a token with no value and in the bytes that a whole number
    // or pointer does not fill.
    std::memset(field(fields.value), 0, 8);
    std::uint32_t token, lookups;
    std::memcpy(&token, field(fields.token), 4);
    std::memcpy(&lookups, field(fields.host_fields + 4), 4);
    ++lookups;
    // Token 0 is never looked up and always gets form 0.
    const auto found = token == 0 ? values_.end() : values_.find(token);
    // For example, a double is form 1, a whole number 2 and a text 3. No stored value gives 0 and
    // leaves the value field zero.
    const std::uint32_t form = found == values_.end() ? 0 : static_cast<std::uint32_t>(found->second.index()) + 1;
    std::memcpy(field(fields.host_fields), &form, 4);
    std::memcpy(field(fields.host_fields + 4), &lookups, 4);
    if (form != 0) {
        const HostValue& value = found->second;
        if (const auto* number = std::get_if<double>(&value)) {
            const double shown = zeroed ? 0.0 : *number;
            std::memcpy(field(fields.value), &shown, sizeof shown);
        } else if (const auto* integer = std::get_if<std::uint32_t>(&value)) {
            const std::uint32_t shown = zeroed ? 0 : *integer;
            std::memcpy(field(fields.value), &shown, sizeof shown);
        } else {
            // The text's address is copied at the module's pointer width, and even an empty text
            // gets its own terminating zero in the module.
            const Address text = text_in(space, zeroed ? std::string() : std::get<std::string>(value));
            std::memcpy(field(fields.value), &text, space.layout().pointer);
        }
    }
    space.write(variable, record.data(), fields.size);
}

double VariableStore::number(std::uint32_t token) const
{
    const auto found = values_.find(token);
    // Tokens without a value read as 0, and so do text values; a whole number is widened to
    // double.
    if (token == 0 || found == values_.end()) return 0.0;
    if (const auto* number = std::get_if<double>(&found->second)) return *number;
    if (const auto* integer = std::get_if<std::uint32_t>(&found->second)) return *integer;
    return 0.0;
}

const HostValue* VariableStore::value(std::uint32_t token) const
{
    const auto found = values_.find(token);
    return found == values_.end() ? nullptr : &found->second;
}

void VariableStore::forget(const ModuleSpace& space)
{
    // Dropping a module's entries makes the next text fill into that module allocate its texts
    // anew.
    std::erase_if(texts_, [&](const auto& entry) { return entry.first.first == &space; });
}

Address VariableStore::text_in(ModuleSpace& space, const std::string& text) const
{
    // The cache is keyed by module and content, so the same text in the same module is allocated
    // and written once and its address reused on every later fill.
    auto [entry, added] = texts_.try_emplace({&space, text}, 0);
    if (added) {
        entry->second = space.allocate(text.size() + 1);
        space.write(entry->second, text.c_str(), text.size() + 1);
    }
    return entry->second;
}

}  // namespace host
