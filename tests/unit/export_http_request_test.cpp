// The metrics endpoint's request reader: what it accepts, where a request
// ends, and the limits that stop a client that never ends its head.
#include <gtest/gtest.h>

#include <string>

#include "export/http_request.h"

namespace airv::exports {
namespace {

using State = HttpRequestParser::State;

// Each case feeds a whole head in one Feed call and checks the state it ends in. The status is
// compared only when the state is Failed, and the parsed fields only when it is Complete.
TEST(HttpRequestParser, ReadsRequestHeads) {
    // Notable expectations: the query is cut from the path, and an absolute-form target becomes
    // its path. Bare LF line ends are accepted. "Close" is matched regardless of case. HTTP/1.0
    // closes unless keep-alive is asked for.
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        int status;  // on failure
        const char* method;
        const char* path;
        bool keepAlive;
        bool hasBody;
    };
    // hasBody comes from Content-Length or chunked Transfer-Encoding even though no body bytes
    // follow, because the head alone makes the request Complete. A 1.1 head with no Host or two
    // Hosts gets 400. An unknown HTTP version gets 505, while a non-HTTP protocol gets 400. One
    // leading empty line is skipped, but five are refused. The NUL case passes its length, 29,
    // because a plain C string would end at the embedded NUL.
    const Case cases[] = {
        {"plain GET", "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", State::Complete, 0, "GET",
         "/metrics", true, false},
        {"query dropped from the path", "GET /metrics?x=1 HTTP/1.1\r\nHost: a\r\n\r\n",
         State::Complete, 0, "GET", "/metrics", true, false},
        {"bare LF line ends", "GET / HTTP/1.1\nHost: a\n\n", State::Complete, 0, "GET", "/", true,
         false},
        {"close asked for", "GET / HTTP/1.1\r\nHost: a\r\nConnection: Close\r\n\r\n",
         State::Complete, 0, "GET", "/", false, false},
        {"HTTP/1.0 closes by default", "GET / HTTP/1.0\r\n\r\n", State::Complete, 0, "GET", "/",
         false, false},
        {"HTTP/1.0 keep-alive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", State::Complete,
         0, "GET", "/", true, false},
        {"absolute form", "GET http://h:9101/metrics HTTP/1.1\r\n\r\n", State::Complete, 0, "GET",
         "/metrics", true, false},
        {"a body", "POST /metrics HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n",
         State::Complete, 0, "POST", "/metrics", true, true},
        {"chunked body", "PUT / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
         State::Complete, 0, "PUT", "/", true, true},
        {"one leading empty line", "\r\nHEAD / HTTP/1.1\r\nHost: a\r\n\r\n", State::Complete, 0,
         "HEAD", "/", true, false},
        {"incomplete", "GET /metrics HTTP/1.1\r\nHost: a\r\n", State::Incomplete, 0, "", "", true,
         false},
        {"no Host in 1.1", "GET / HTTP/1.1\r\n\r\n", State::Failed, 400, "", "", false, false},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", State::Failed, 400, "", "",
         false, false},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", State::Failed, 505, "", "", false, false},
        {"not HTTP", "GET / FTP/1.0\r\n\r\n", State::Failed, 400, "", "", false, false},
        {"two blanks", "GET  / HTTP/1.1\r\n\r\n", State::Failed, 400, "", "", false, false},
        {"control in target", std::string("GET /\x01 HTTP/1.1\r\n\r\n"), State::Failed, 400, "", "",
         false, false},
        {"folded header", "GET / HTTP/1.1\r\nHost: a\r\n x\r\n\r\n", State::Failed, 400, "", "",
         false, false},
        {"header without colon", "GET / HTTP/1.1\r\nHost a\r\n\r\n", State::Failed, 400, "", "",
         false, false},
        {"bad Content-Length", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n",
         State::Failed, 400, "", "", false, false},
        {"NUL in a value", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), State::Failed,
         400, "", "", false, false},
        {"many empty lines", "\r\n\r\n\r\n\r\n\r\nGET / HTTP/1.1\r\n\r\n", State::Failed, 400, "",
         "", false, false},
    };
    // A fresh parser for each case, so nothing from an earlier case carries over.
    for (const Case& c : cases) {
        HttpRequestParser p;
        p.Feed(c.bytes);
        // ASSERT ends the test at the first state mismatch, and FailureReason is printed to say
        // why.
        ASSERT_EQ(p.GetState(), c.state) << c.name << ": " << p.FailureReason();
        if (c.state == State::Failed) {
            EXPECT_EQ(p.FailureStatus(), c.status) << c.name << ": " << p.FailureReason();
        }
        // Incomplete and Failed cases stop here, since Request() is only meaningful once a head is
        // Complete.
        if (c.state != State::Complete) continue;
        EXPECT_EQ(p.Request().method, c.method) << c.name;
        EXPECT_EQ(p.Request().path, c.path) << c.name;
        EXPECT_EQ(p.Request().keepAlive, c.keepAlive) << c.name;
        EXPECT_EQ(p.Request().hasBody, c.hasBody) << c.name;
    }
}

// Feed returns how many bytes it consumed, so the caller keeps the rest for the next request
// instead of losing pipelined bytes.
TEST(HttpRequestParser, PipelinedRequestsAreTakenOneAtATimeByteByByte) {
    const std::string two =
        "GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\nAuthorization: Basic "
        "eDp5\r\n\r\n";
    HttpRequestParser p;
    std::size_t at = 0;
    std::vector<std::string> paths;
    while (at < two.size()) {
        // The offset moves by the count Feed reports, not by a fixed step.
        at += p.Feed(std::string_view(two).substr(at, 1));
        if (p.GetState() == State::Complete) {
            paths.push_back(p.Request().path);
            if (paths.size() == 2) {
                // The Authorization value comes back as sent, scheme and credentials together,
                // with no decoding by the parser.
                EXPECT_EQ(p.Request().authorization, "Basic eDp5");
            }
            // Reset readies the parser for the next head.
            p.Reset();
        }
    }
    // The two paths come back in the order they were sent.
    EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b"}));
    // Fed at once, the first Feed stops at the end of the first head.
    HttpRequestParser q;
    const std::size_t used = q.Feed(two);
    // 15 bytes of request line plus CRLF, 9 for the Host line and 2 for the blank line give 28.
    // The second request's bytes are not consumed.
    EXPECT_EQ(used, std::string("GET /a HTTP/1.1\r\nHost: x\r\n\r\n").size());
    EXPECT_EQ(q.Request().path, "/a");
}

// With small limits, a client that never finishes its head must be refused with 414 for the
// request line or 431 for header fields, after bounded input.
TEST(HttpRequestParser, EndlessInputIsRefusedAtTheLimitNotAtTheEnd) {
    HttpLimits limits;
    limits.maxRequestLine = 100;
    limits.maxHeaderBytes = 1000;
    // The header count limit of 10 lets the short-header cases fail well before the byte limit.
    limits.maxHeaderCount = 10;
    struct Case {
        const char* name;
        std::string head;    // sent first
        std::string repeat;  // then this, again and again
        int status;
    };
    const Case cases[] = {
        {"endless request line", "GET /", "a", 414},
        {"endless header line", "GET / HTTP/1.1\r\nX: ", "a", 431},
        {"endless short headers", "GET / HTTP/1.1\r\n", "A: b\r\n", 431},
        {"endless empty-valued headers", "GET / HTTP/1.1\r\n", "A:\r\n", 431},
    };
    for (const Case& c : cases) {
        HttpRequestParser p(limits);
        std::size_t fed = p.Feed(c.head);
        int rounds = 0;
        // The round cap keeps a parser that never fails from hanging the test, and the ASSERT
        // below then reports it.
        while (p.GetState() == State::Incomplete && rounds < 100'000) {
            fed += p.Feed(c.repeat);
            ++rounds;
        }
        // Worked bound for "A: b\r\n": 1000 + 100 + 2 × 6 + 32 = 1144 bytes fed at most.
        ASSERT_EQ(p.GetState(), State::Failed) << c.name;
        EXPECT_EQ(p.FailureStatus(), c.status) << c.name;
        // Refused within the limit plus one line, not after megabytes.
        EXPECT_LE(fed, limits.maxHeaderBytes + limits.maxRequestLine + 2 * c.repeat.size() + 32)
            << c.name;
        // A failed parser takes nothing more.
        EXPECT_EQ(p.Feed("GET / HTTP/1.1\r\n\r\n"), 0u) << c.name;
    }
}

// The scheme is matched regardless of case. The user ends at the first colon, so the password may
// hold colons and either part may be empty. Missing padding, characters outside the alphabet, data
// after padding, other schemes and a bare "Basic" are all refused.
TEST(HttpBasicCredentials, DecodesOnlyWellFormedBasicCredentials) {
    struct Case {
        const char* header;
        bool ok;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"Basic cHJvbTpzM2NyZXQ=", true, "prom", "s3cret"},
        {"basic cHJvbTpzM2NyZXQ=", true, "prom", "s3cret"},
        {"Basic cHJvbTo=", true, "prom", ""},
        {"Basic OmE6Yg==", true, "", "a:b"},
        {"Basic cHJvbQ==", false, "", ""},         // no colon
        {"Basic cHJvbTpzM2NyZXQ", false, "", ""},  // not padded
        {"Basic cHJv*TpzM2NyZXQ=", false, "", ""},
        {"Basic cH=vbTpzM2NyZXQ=", false, "", ""},  // data after padding
        {"Bearer abc", false, "", ""},
        {"Basic", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string user, password;
        ASSERT_EQ(ParseBasicCredentials(c.header, &user, &password), c.ok) << c.header;
        // user and password are only checked when decoding succeeds.
        if (!c.ok) continue;
        EXPECT_EQ(user, c.user) << c.header;
        EXPECT_EQ(password, c.password) << c.header;
    }
}

}  // namespace
}  // namespace airv::exports
