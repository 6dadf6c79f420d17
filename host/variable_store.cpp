#include "host/variable_store.h"

namespace host {

namespace {

const char* kind_of(const HostValue& value)
{
    if (std::holds_alternative<double>(value)) return "a number";
    return std::holds_alternative<std::uint32_t>(value) ? "a whole number" : "a text";
}

}  // namespace

void VariableStore::set_value(std::uint32_t token, HostValue value)
{
    const Token& row = tokens_.at(token);
    if (!fits(row, value)) throw TokenError(describe(row) + " takes " + what_it_takes(row) + ", not " + kind_of(value));
    values_[token] = std::move(value);
}

void VariableStore::apply_setting(std::string_view setting)
{
    try {
        auto [token, value] = tokens_.setting(setting);
        set_value(token->number, std::move(value));
    } catch (const TokenError& error) {
        throw TokenError("--set " + std::string(setting) + ": " + error.what());
    }
}

void VariableStore::fill(ModuleSpace& space, Address variable, bool zeroed) const
{
    writing_record([&] { return "module variable at " + hex_address(variable); },
                   [&] { write_value(space, variable, zeroed); });
}

// The host's fields keep the form of the value (0 none, then the order of
// HostValue's forms from 1), how often the record was looked up, and the
// value it held before this lookup, by which a change shows.
void VariableStore::write_value(ModuleSpace& space, Address variable, bool zeroed) const
{
    const frame::RecordLayout::Variable& fields = space.layout().variable;
    const Address value_field = variable + fields.value;
    std::uint64_t before = 0;
    space.read(value_field, &before, sizeof before);
    const std::uint32_t lookups = space.read_u32(variable + fields.host_fields + 4) + 1;
    const std::uint64_t nothing = 0;
    space.write(value_field, &nothing, sizeof nothing);

    const std::uint32_t token = space.read_u32(variable + fields.token);
    const auto found = token == 0 ? values_.end() : values_.find(token);
    const std::uint32_t form = found == values_.end() ? 0 : static_cast<std::uint32_t>(found->second.index()) + 1;
    const std::uint32_t host_fields[] = {form, lookups};
    space.write(variable + fields.host_fields, host_fields, sizeof host_fields);
    space.write(variable + fields.host_field, &before, sizeof before);
    if (form == 0) return;
    const HostValue& value = found->second;
    if (const auto* number = std::get_if<double>(&value)) {
        space.write_f64(value_field, zeroed ? 0.0 : *number);
    } else if (const auto* integer = std::get_if<std::uint32_t>(&value)) {
        space.write_u32(value_field, zeroed ? 0 : *integer);
    } else {
        space.write_address(value_field, text_in(space, zeroed ? std::string() : std::get<std::string>(value)));
    }
}

double VariableStore::number(std::uint32_t token) const
{
    const auto found = values_.find(token);
    if (token == 0 || found == values_.end()) return 0.0;
    if (const auto* number = std::get_if<double>(&found->second)) return *number;
    if (const auto* integer = std::get_if<std::uint32_t>(&found->second)) return *integer;
    return 0.0;
}

void VariableStore::forget(const ModuleSpace& space)
{
    std::erase_if(texts_, [&](const auto& entry) { return entry.first.first == &space; });
}

Address VariableStore::text_in(ModuleSpace& space, const std::string& text) const
{
    auto [entry, added] = texts_.try_emplace({&space, text}, 0);
    if (added) {
        entry->second = space.allocate(text.size() + 1);
        space.write(entry->second, text.c_str(), text.size() + 1);
    }
    return entry->second;
}

}  // namespace host
