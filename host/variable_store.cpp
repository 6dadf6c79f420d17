#include "host/variable_store.h"

namespace host {

void VariableStore::fill(frame::ModuleVariable& variable) const
{
    variable.value = {};
    const auto found = values_.find(variable.token);
    if (variable.token == 0 || found == values_.end()) return;
    const HostValue& value = found->second;
    if (const auto* number = std::get_if<double>(&value)) {
        variable.value.number = *number;
    } else if (const auto* integer = std::get_if<std::uint32_t>(&value)) {
        variable.value.integer = *integer;
    } else {
        variable.value.text = std::get<std::string>(value).c_str();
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

VariableStore VariableStore::zeroed() const
{
    VariableStore zero;
    for (const auto& [token, value] : values_) {
        if (std::holds_alternative<double>(value)) zero.set(token, 0.0);
        if (std::holds_alternative<std::uint32_t>(value)) zero.set_integer(token, 0);
        if (std::holds_alternative<std::string>(value)) zero.set_text(token, "");
    }
    return zero;
}

}  // namespace host
