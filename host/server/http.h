#pragma once

// The HTTP messages that the server's parts hand each other (Boost.Beast's),
// the answers they make, and the reading of a request's URL.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// A request body is a small JSON object, its header a few lines; anything
// larger is refused unread.
constexpr std::size_t largest_body = 64 << 10;
constexpr std::size_t largest_header = 8 << 10;

// An answer to the request: its HTTP version and keep-alive, the body and
// its type.
HttpResponse reply(const HttpRequest& request, unsigned status, std::string body,
                   std::string_view type = "application/json");
// A refusal: the status and one line, as {"error": LINE}.
HttpResponse refusal(const HttpRequest& request, unsigned status, std::string_view line);

// A request that cannot be answered as asked: its status and one line.
class RequestError : public std::runtime_error {
public:
    RequestError(unsigned status, const std::string& line) : std::runtime_error(line), status(status) {}
    unsigned status;
};

// The URL's path, without its query.
std::string_view target_path(std::string_view target);
// The URL's query fields, each percent-decoded. Throws RequestError (400)
// for a bad escape, a NUL or a field given twice.
std::map<std::string, std::string, std::less<>> query_fields(std::string_view target);

// A text from a request as a refusal shows it: quoted, its first 40
// characters, each control character as '?'.
std::string shown(std::string_view text);

}  // namespace host
