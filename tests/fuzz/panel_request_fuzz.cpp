// libFuzzer target: the panel server's requests as they come off a socket.
// Each input is the bytes of one HTTP request (method, path, query,
// headers, body), read as the server reads them (Boost.Beast's parser, the
// server's limits), then answered with no socket by the server's own
// request handling on the sample panel, the modules built for this machine
// beside the program. Whatever the bytes, the answer is a status below 500
// and, for a refusal, one line of JSON; AddressSanitizer and UBSan watch
// every field read. A WebSocket request is checked as the server checks it
// before it opens the push channel.

#include "host/live/live_panel.h"
#include "host/server/panel_requests.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

namespace http = boost::beast::http;

void require(bool promise)
{
    if (!promise) __builtin_trap();
}

struct Served {
    static std::filesystem::path scratch_folder()
    {
        std::string folder = "/dev/shm/panel-request-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        return folder;
    }

    host::Panel panel{host::read_panel_configuration(GAUGE_SOURCE_DIR "/examples/panel.cfg"),
                      {.native = true, .folder = scratch_folder()}};
    host::LivePanel live{panel};
    host::PanelRequests requests{live, {.address = "127.0.0.1", .port = 8080}, GAUGE_SOURCE_DIR "/host/server/web"};
};

void require_answer(const host::HttpResponse& response)
{
    require(response.result_int() >= 200 && response.result_int() < 500);
    if (response.result_int() == 200) return;
    const nlohmann::json refusal = nlohmann::json::parse(response.body(), nullptr, false);
    require(refusal.is_object() && refusal.contains("error") && refusal["error"].is_string());
    require(refusal["error"].get<std::string>().find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Served& served = *new Served;

    http::request_parser<http::string_body> parser;
    parser.body_limit(host::largest_body);
    parser.header_limit(host::largest_header);
    parser.eager(true);
    boost::beast::error_code error;
    for (std::size_t at = 0; at < size && !parser.is_done() && !error;) {
        at += parser.put(boost::asio::const_buffer(data + at, size - at), error);
        if (error == http::error::need_more) return 0;
    }
    if (error || !parser.is_done()) return 0;  // the server refuses it, or waits for the rest

    const host::HttpRequest& request = parser.get();
    if (boost::beast::websocket::is_upgrade(request)) {
        if (const std::optional<host::HttpResponse> refused = served.requests.refuse_viewer(request)) require_answer(*refused);
        return 0;
    }
    require_answer(served.requests.answer(request));
    return 0;
}
