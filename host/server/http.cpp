#include "host/server/http.h"

#include <nlohmann/json.hpp>

namespace host {

namespace http = boost::beast::http;

HttpResponse reply(const HttpRequest& request, unsigned status, std::string body, std::string_view type)
{
    HttpResponse response(static_cast<http::status>(status), request.version());
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

HttpResponse refusal(const HttpRequest& request, unsigned status, std::string_view line)
{
    return reply(request, status, nlohmann::json{{"error", line}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string_view target_path(std::string_view target)
{
    return target.substr(0, target.find('?'));
}

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            const bool whole = at + 2 < text.size();
            const int high = whole ? hex_digit(text[at + 1]) : -1;
            const int low = whole ? hex_digit(text[at + 2]) : -1;
            if (high < 0 || low < 0) throw RequestError(400, "the URL has a bad escape: " + shown(text.substr(at, 3)));
            c = static_cast<char>(high * 16 + low);
            at += 2;
        }
        if (c == '\0') throw RequestError(400, "the URL holds a NUL");
        plain += c;
    }
    return plain;
}

}  // namespace

std::map<std::string, std::string, std::less<>> query_fields(std::string_view target)
{
    std::map<std::string, std::string, std::less<>> fields;
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return fields;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::string_view field = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), field.size() + 1));
        if (field.empty()) continue;
        const std::size_t equals = field.find('=');
        std::string name = decoded(field.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : decoded(field.substr(equals + 1));
        if (fields.contains(name)) throw RequestError(400, "the URL gives " + shown(name) + " twice");
        fields.emplace(std::move(name), std::move(value));
    }
    return fields;
}

std::string shown(std::string_view text)
{
    constexpr std::size_t longest = 40;
    std::string quoted = "\"";
    for (const char c : text.substr(0, longest)) quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    quoted += text.size() > longest ? "...\"" : "\"";
    return quoted;
}

}  // namespace host
