// The panel server under bad requests: each gets a 4xx answer with one
// line, and the server goes on answering, also after a hundred at once (of
// which the HTTP library's short listening queue may drop some unanswered).

#include "host/panel/panel.h"
#include "host/server/panel_server.h"
#include "tests/host_test.h"

#include <httplib.h>

#include <future>
#include <thread>

namespace {

const std::string sample = std::string(GAUGE_SOURCE_DIR) + "/examples/panel.cfg";

class PanelServerFixture : public HostTest {
protected:
    PanelServerFixture() : running([this] { server.run(); }) {}
    ~PanelServerFixture() override
    {
        server.stop();
        running.join();
    }

    httplib::Client client() { return httplib::Client("127.0.0.1", server.port()); }

    // The answer's status; 0 when the connection was dropped.
    int post(const std::string& path, const std::string& body)
    {
        const httplib::Result result = client().Post(path, body, "application/json");
        return result ? result->status : 0;
    }

    host::Panel panel{host::read_panel_configuration(sample), {.native = backend() == Backend::native}};
    host::PanelServer server{panel, {.port = 0, .page_folder = GAUGE_SOURCE_DIR "/host/server/web"}};
    std::thread running;
};

struct BadRequest {
    const char* name;
    const char* path;
    std::string body;
    int status;
};

const BadRequest bad_requests[] = {
    {"UnknownWindow", "/mouse", R"({"window": 9, "x": 10, "y": 10, "action": "click"})", 404},
    {"PointOutsideTheWindow", "/mouse", R"({"window": 0, "x": 1540, "y": 10, "action": "click"})", 404},
    {"PointThatIsNoNumber", "/mouse", R"({"window": 0, "x": "left", "y": 10, "action": "click"})", 400},
    {"UnknownMouseAction", "/mouse", R"({"window": 0, "x": 10, "y": 10, "action": "kick"})", 400},
    {"UnknownWindowToOpen", "/show", R"({"window": 99, "shown": true})", 404},
    {"MalformedBody", "/token", R"({"token": 61, "value": )", 400},
    {"BodyThatIsNoObject", "/token", "[61, \"120\"]", 400},
    {"TenMegabyteBody", "/token", std::string(10 << 20, ' '), 413},
    {"TokenValueThatIsNoNumber", "/token", R"({"token": 61, "value": "fast"})", 400},
    {"TokenNoGaugeReads", "/token", R"({"token": 4000, "value": "5"})", 400},
    {"FlightWithoutOne", "/flight", R"({"action": "play"})", 404},
};

class BadRequestFixture : public PanelServerFixture, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(BadRequestFixture, IsRefusedAndTheServerGoesOn)
{
    EXPECT_EQ(post(GetParam().path, GetParam().body), GetParam().status);
    const httplib::Result state = client().Get("/state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
}

INSTANTIATE_ON_BOTH_BACKENDS(BadRequestFixture, ::testing::ValuesIn(bad_requests));

using PanelServer = OnBoth<PanelServerFixture>;
ON_BOTH_BACKENDS(PanelServer);

TEST_P(PanelServer, AnswersAHundredRequestsAtOnceAndGoesOn)
{
    std::vector<std::future<int>> answers;
    for (int request = 0; request < 100; ++request) {
        answers.push_back(std::async(std::launch::async, [this, request] {
            return post("/mouse", request % 2 ? R"({"window": 7})" : R"({"window": 0, "x": -5, "y": 0, "action": "click"})");
        }));
    }
    for (std::future<int>& answer : answers) {
        const int status = answer.get();
        EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << status;
    }
    EXPECT_EQ(post("/token", R"({"token": 61, "value": "120"})"), 200);
}

}  // namespace
