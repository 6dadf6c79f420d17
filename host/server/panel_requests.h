#pragma once

// A served panel's requests, request in, answer out, with no socket: the
// page's files, and the requests that read the panel (/state, /hover) or
// work it (/mouse, /show, /token, /flight). Every field of a URL or a JSON
// body is read strictly; a request that is not let in (access.h) or cannot
// be carried out gets a 4xx answer with one line, never a 5xx.
//
// What needs the panel runs on the thread that owns it: prepare() reads and
// checks a request on any thread and leaves the panel's part to be run
// there.

#include "host/live/live_panel.h"
#include "host/server/access.h"
#include "host/server/http.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace host {

// What the panel answers: a status and a JSON body.
struct PanelAnswer {
    unsigned status = 200;
    std::string body = "{}";
};

class PanelRequests {
public:
    // Reads the page's files (index.html, panel.js, panel.css) from the
    // folder, and the click clip from the panel's modules; throws
    // std::runtime_error naming a file that is missing.
    PanelRequests(LivePanel& live, Access access, const std::filesystem::path& page_folder);

    // The part of a request that the panel's thread carries out.
    using PanelPart = std::function<PanelAnswer()>;

    // From any thread: the answer of a request that needs no panel (a page
    // file, a refusal), or its part for the panel's thread.
    std::variant<HttpResponse, PanelPart> prepare(const HttpRequest& request) const;
    // The HTTP answer of a request from what the panel answered.
    HttpResponse finish(const HttpRequest& request, const PanelAnswer& answer) const;
    // prepare(), then the panel's part at once: on the thread that owns the panel.
    HttpResponse answer(const HttpRequest& request) const;

    // A WebSocket request for the push channel (/events): its refusal, or
    // none when it may open.
    std::optional<HttpResponse> refuse_viewer(const HttpRequest& request) const;

    const Access& access() const { return access_; }

private:
    // The response, with the key's cookie when the request brought the key in its URL.
    HttpResponse keyed(const HttpRequest& request, HttpResponse response) const;

    LivePanel& live_;
    Access access_;
    // By URL path: the file and its type.
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> files_;
};

}  // namespace host
