#pragma once

// Who may use a served panel. Anything listening on a port can be reached by
// any page in the user's browser, so the server answers only requests that
// name it (the Host header: the address it listens on, or the loopback
// names, with its port), that come from its own page when they carry an
// Origin, and that change the panel only with a JSON body, which another
// site's page cannot send without asking first. Served beyond loopback, it
// also wants its access key: in the URL once (`?key=`), then in a cookie.

#include "host/server/http.h"

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct Access {
    std::string address;  // as listened on: "127.0.0.1", "::1", "0.0.0.0", ...
    int port = 0;
    std::string key;  // empty: none wanted
};

// The refusal of a request that Access does not let through (403, or 401
// without the key); none for one that may go on.
std::optional<HttpResponse> refuse(const Access& access, const HttpRequest& request);

// Whether the request brought the key in its URL: its answer then sets the
// cookie that carries the key for the page's later requests.
bool brings_key(const Access& access, const HttpRequest& request);
std::string key_cookie(const Access& access);

// A new random key: 32 hexadecimal digits from the system's random source.
std::string random_key();
// Throws std::invalid_argument for a key that cannot go in a URL as it is.
void check_key(std::string_view key);

// Whether an address needs no key: 127.0.0.1 and ::1, the loopback
// addresses that `localhost` names.
bool is_local_address(std::string_view address);

}  // namespace host
