#include "host/server/access.h"

#include <boost/asio/ip/address.hpp>

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {

namespace http = boost::beast::http;

namespace {

bool same_text(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Takes as long for every key of the same length, wherever they differ.
bool same_key(std::string_view given, std::string_view key)
{
    if (given.size() != key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t at = 0; at < key.size(); ++at) difference |= static_cast<unsigned char>(given[at] ^ key[at]);
    return difference == 0;
}

// An address as a Host header names it.
std::string host_name(const boost::asio::ip::address& address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

// Whether the Host header names this server: the address it listens on or a
// loopback name, with its port (which a browser leaves out for port 80).
// Listening on every address, with a key, any name may reach it: the key
// guards it.
bool names_us(const Access& access, std::string_view host)
{
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(access.address, error);
    if (!error && address.is_unspecified() && !access.key.empty()) return true;
    const std::string port = ":" + std::to_string(access.port);
    for (const std::string& name : {error ? access.address : host_name(address), std::string("localhost"),
                                    std::string("127.0.0.1"), std::string("[::1]")}) {
        if (same_text(host, name + port) || (access.port == 80 && same_text(host, name))) return true;
    }
    return false;
}

// The value of a cookie of the Cookie header; empty when it has none.
std::string_view cookie_value(std::string_view cookies, std::string_view name)
{
    while (!cookies.empty()) {
        std::string_view cookie = cookies.substr(0, cookies.find(';'));
        cookies.remove_prefix(std::min(cookies.size(), cookie.size() + 1));
        cookie.remove_prefix(std::min(cookie.size(), cookie.find_first_not_of(' ')));
        if (cookie.starts_with(name) && cookie.substr(name.size()).starts_with('=')) return cookie.substr(name.size() + 1);
    }
    return {};
}

std::string cookie_name(const Access& access)
{
    return "gaugehost-key-" + std::to_string(access.port);
}

std::string key_in_url(const HttpRequest& request)
{
    try {
        const auto fields = query_fields(request.target());
        const auto key = fields.find("key");
        return key == fields.end() ? std::string() : key->second;
    } catch (const RequestError&) {
        return {};  // the request's route refuses the URL
    }
}

bool changes_something(const HttpRequest& request)
{
    return request.method() != http::verb::get && request.method() != http::verb::head;
}

}  // namespace

std::optional<HttpResponse> refuse(const Access& access, const HttpRequest& request)
{
    if (request.count(http::field::host) != 1 || !names_us(access, request[http::field::host])) {
        return refusal(request, 403, "this server answers only for its own address, not for the Host " +
                                         shown(request[http::field::host]));
    }
    if (!access.key.empty() && !same_key(key_in_url(request), access.key) &&
        !same_key(cookie_value(request[http::field::cookie], cookie_name(access)), access.key)) {
        return refusal(request, 401, "this panel wants its access key: open the address that gaugehost serve printed");
    }
    const std::size_t origins = request.count(http::field::origin);
    if (origins > 1 || (origins == 1 && !same_text(request[http::field::origin], "http://" + std::string(request[http::field::host])))) {
        return refusal(request, 403, "requests from another site's page are refused (Origin " +
                                         shown(request[http::field::origin]) + ")");
    }
    if (changes_something(request)) {
        std::string_view type = request[http::field::content_type];
        type = type.substr(0, type.find(';'));
        while (type.ends_with(' ')) type.remove_suffix(1);
        if (!same_text(type, "application/json")) {
            return refusal(request, 403, "a request that changes the panel takes a JSON body (Content-Type: application/json)");
        }
    }
    return std::nullopt;
}

bool brings_key(const Access& access, const HttpRequest& request)
{
    return !access.key.empty() && same_key(key_in_url(request), access.key);
}

std::string key_cookie(const Access& access)
{
    return cookie_name(access) + "=" + access.key + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string random_key()
{
    std::array<unsigned char, 16> bytes{};
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t more = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (more > 0) got += static_cast<std::size_t>(more);
    }
    std::string key;
    for (const unsigned char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        key += digits;
    }
    return key;
}

void check_key(std::string_view key)
{
    const bool fits_a_url = std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~';
    });
    if (key.empty() || key.size() > 200 || !fits_a_url) {
        throw std::invalid_argument("an access key is 1 to 200 letters, digits, '-', '_', '.' or '~', not " + shown(key));
    }
}

bool is_local_address(std::string_view address)
{
    boost::system::error_code error;
    const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
    return !error && (parsed == boost::asio::ip::make_address("127.0.0.1") || parsed == boost::asio::ip::make_address("::1"));
}

}  // namespace host
