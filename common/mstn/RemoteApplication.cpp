/*
 * Drives MicroStation over a local socket. Channel numbers each request, sends waited calls and
 * reads newline-separated replies, and gathers posted calls in a buffer that goes out in chunks.
 * Callbacks queued by afterRun record the last id assigned before them and move to a settled queue
 * once a reply confirms a later call; they run in order whenever the channel next flushes or
 * waits. RemoteApplication posts outcome-free members while withoutWaiting has switched posting on
 * and calls everything else. connectApplication retries the connection while a caller-supplied
 * predicate asks it to.
 */
#include "mstn/RemoteApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

#include "core/Clock.h"
#include "mstn/RemoteElement.h"

namespace vtl::mstn {

namespace {

constexpr int kPollMs = 10;
constexpr int64_t kConnectRetryMs = 50;
// Posted calls the socket may hold before posting waits for the server to take them.
constexpr qint64 kMaxQueuedBytes = 1 << 20;
// Posted calls gathered before they go to the socket: a few dozen at a time.
constexpr qsizetype kPostChunkBytes = 4 << 10;

Error cannotCreate() {
    return Error(err::CannotCreateObject, "", "ActiveX component can't create object");
}

}  // namespace

Channel::Channel(const std::string& endpoint) {
    socket_.connectToServer(QString::fromStdString(endpoint));
    // Allows two seconds to connect, else raises error 429, which connectApplication may retry.
    if (!socket_.waitForConnected(2000)) throw cannotCreate();
}

Channel::~Channel() {
    try {
        // Posts still in the buffer are sent on destruction. A server already gone raises, and
        // that error is swallowed here.
        sendPosts();
    } catch (const Error&) {  // a server gone has nothing to take them
    }
}

// What waited for calls the server did not confirm is told so when a call after them went out:
// the server may have run them before it ended.
void Channel::raiseGone() {
    for (Awaiting& waiting : awaiting_) {
        // handedOut_ is the last id put on the socket. A waiter whose lastBefore is below it had a
        // later call go out, so its unconfirmed callback runs. Done callbacks settled earlier run
        // first, in order.
        if (waiting.lastBefore < handedOut_ && waiting.unconfirmed) {
            settled_.push_back(std::move(waiting.unconfirmed));
        }
    }
    awaiting_.clear();
    runSettled();
    throw Error(kServerUnavailable, "",
                "The remote server machine does not exist or is unavailable");
}

std::optional<wire::Reply> Channel::takeReply(int64_t id) {
    // Replies for other ids, met while waiting for an earlier one, were parked in early_ and are
    // served before the buffer is read.
    if (auto it = early_.find(id); it != early_.end()) {
        wire::Reply reply = it->second;
        early_.erase(it);
        return reply;
    }
    int newline;
    while ((newline = buffer_.indexOf('\n')) >= 0) {
        QByteArray line = buffer_.left(newline);
        buffer_.remove(0, newline + 1);
        std::optional<wire::Reply> reply = wire::decodeReply(line);
        // A line that does not decode is skipped.
        if (!reply) continue;
        if (reply->id == id) return reply;
        early_[reply->id] = *reply;
    }
    return {};
}

wire::Reply Channel::call(int64_t object, const std::string& member, QJsonArray args,
                          std::optional<wire::ElementState> state) {
    // Held-back work and buffered posts go out first, so the server receives every request in call
    // order before this one.
    sendHeldBack();
    sendPosts();
    if (socket_.state() != QLocalSocket::ConnectedState) raiseGone();
    const int64_t id = nextId_++;
    ++calls_;
    wire::send(socket_, wire::encode(wire::Request{id, object, member, std::move(args), true,
                                                   std::move(state)}));
    handedOut_ = id;
    // Callbacks settled earlier run while the server works on this call.
    runSettled();
    while (true) {
        // The event processing below lets the socket read on its own: what it read is taken
        // before every wait, which sees only bytes that arrive after it starts.
        if (socket_.bytesAvailable() > 0) buffer_ += socket_.readAll();
        if (std::optional<wire::Reply> reply = takeReply(id)) {
            if (reply->error) {
                // failedCall names the posted call that failed when it differs from this one.
                // Callbacks registered before that call settle, and the rest are discarded, since
                // nothing sent after a failure ran.
                settle(reply->failedCall != 0 ? reply->failedCall : id);
                awaiting_.clear();
                runSettled();
                throw *reply->error;
            }
            // Every callback registered before this id is now confirmed.
            settle(id);
            return *reply;
        }
        // A reply that arrived together with the end of the connection (after "Quit") still
        // counted above; the server is gone only when nothing is left.
        if (socket_.state() != QLocalSocket::ConnectedState) raiseGone();
        // When bytes become readable the loop restarts, and they are appended to buffer_ before
        // the next lookup.
        if (socket_.waitForReadyRead(kPollMs)) continue;
        // Timers run while we wait; clicks and key presses wait for the reply.
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

void Channel::notify(int64_t object, const std::string& member) {
    // Releasing never fails; a server found gone here is raised by the next call that waits.
    try {
        sendHeldBack();
        sendPosts();
    } catch (const Error&) {
    }
    // A server that is gone gets no release. handedOut_ moves to this id because the notification
    // goes straight to the socket.
    if (socket_.state() != QLocalSocket::ConnectedState) return;
    handedOut_ = nextId_;
    wire::send(socket_, wire::encode(wire::Request{nextId_++, object, member, {}, false}));
}

void Channel::post(int64_t object, const std::string& member, QJsonArray args,
                   std::optional<wire::ElementState> state) {
    sendHeldBack();
    if (socket_.state() != QLocalSocket::ConnectedState) raiseGone();
    ++calls_;
    // A posted request carries a false wait flag and is only appended to posts_. It reaches the
    // socket once 4 KiB have gathered or a call, notify, sync or destruction flushes the buffer.
    posts_ += wire::encode(
        wire::Request{nextId_++, object, member, std::move(args), false, std::move(state)});
    if (posts_.size() >= kPostChunkBytes) sendPosts();
    // Long posting loops still give pending timers a turn, at most once every kYieldStepMs.
    yieldNowAndThen();
}

void Channel::sendPosts() {
    if (posts_.isEmpty()) return;
    if (socket_.state() != QLocalSocket::ConnectedState) raiseGone();
    wire::send(socket_, std::exchange(posts_, {}));
    // The newest assigned id is the last posted request, now on the socket.
    handedOut_ = nextId_ - 1;
    // While more than 1 MiB is still unwritten, posting blocks in 10 ms waits until the server
    // drains it or disconnects.
    while (socket_.bytesToWrite() > kMaxQueuedBytes &&
           socket_.state() == QLocalSocket::ConnectedState) {
        socket_.waitForBytesWritten(kPollMs);
    }
    runSettled();  // while the server works on them
}

void Channel::sync() {
    // A waited request to the sync member confirms every earlier post, which settles their
    // callbacks and raises a posted failure.
    call(wire::kApplicationObject, wire::kSyncMember);
    runSettled();
}

void Channel::sendHeldBack() {
    // exchange clears heldBack_ before calling it, so work that sends again does not run it a
    // second time.
    if (heldBack_) std::exchange(heldBack_, nullptr)();
}

void Channel::afterRun(std::function<void()> done, std::function<void()> unconfirmed) {
    sendHeldBack();
    // Records the last id assigned so far. The callback settles once a reply arrives for any later
    // id.
    awaiting_.push_back({nextId_ - 1, std::move(done), std::move(unconfirmed)});
}

void Channel::settle(int64_t call) {
    // awaiting_ is kept in registration order, so lastBefore never decreases and settling can stop
    // at the first entry still pending.
    while (!awaiting_.empty() && awaiting_.front().lastBefore < call) {
        settled_.push_back(std::move(awaiting_.front().done));
        awaiting_.pop_front();
    }
}

void Channel::runSettled() {
    // The queue is checked again each round, so a callback that settles more work has it run in
    // the same loop.
    while (!settled_.empty()) {
        std::function<void()> done = std::move(settled_.front());
        settled_.pop_front();
        done();
    }
}

// As a waiting call does: timers run, clicks and key presses wait.
void Channel::yieldNowAndThen() {
    const int64_t now = clock().nowMs();
    // Example: with the last yield at 1000, a post at 1040 returns at once and one at 1050 handles
    // events.
    if (now - lastYieldMs_ < kYieldStepMs) return;
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    lastYieldMs_ = clock().nowMs();
}

namespace {

int32_t asInt(const wire::Reply& reply) {
    return static_cast<int32_t>(reply.result.toInteger());
}

class RemoteRefFiles : public RefFiles {
public:
    RemoteRefFiles(std::shared_ptr<Channel> channel, int64_t id)
        : channel_(std::move(channel)), id_(id) {}
    // The remote object is released without waiting for an answer.
    ~RemoteRefFiles() override { channel_->notify(id_, "Release"); }

    int32_t maxRefFiles() override { return asInt(channel_->call(id_, "maxRefFiles")); }
    bool active(int32_t i) override { return channel_->call(id_, "active", {i}).result.toBool(); }
    bool notFound(int32_t i) override {
        return channel_->call(id_, "notFound", {i}).result.toBool();
    }
    bool display(int32_t i) override { return channel_->call(id_, "display", {i}).result.toBool(); }
    std::string Filename(int32_t i) override {
        return channel_->call(id_, "Filename", {i}).result.toString().toStdString();
    }

private:
    std::shared_ptr<Channel> channel_;
    int64_t id_;
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

class RemoteApplication : public Application {
public:
    explicit RemoteApplication(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

    void MbeSendCommand(const std::string& keyin) override { send("MbeSendCommand", {q(keyin)}); }
    void MbeSendkeyin(const std::string& keyin) override { send("MbeSendkeyin", {q(keyin)}); }
    void MbeSetAppVariable(const std::string& application, const std::string& variable,
                           double value) override {
        send("MbeSetAppVariable", {q(application), q(variable), value});
    }
    void MbeSendAppMessage(const std::string& application, const std::string& message) override {
        send("MbeSendAppMessage", {q(application), q(message)});
    }
    void MbeSendReset() override { send("MbeSendReset"); }
    void mbeSendDataPoint(const Point& point) override {
        send("mbeSendDataPoint", {wire::toJson(point)});
    }
    int32_t MbeCExpressionLong(const std::string& expression) override {
        return asInt(app("MbeCExpressionLong", {q(expression)}));
    }
    std::string MbeGetConfigVar(const std::string& name) override {
        return app("MbeGetConfigVar", {q(name)}).result.toString().toStdString();
    }
    std::shared_ptr<Element> MbeElement() override {
        return std::make_shared<RemoteElement>(channel_, objectOf(app("MbeElement")));
    }
    std::shared_ptr<RefFiles> MbeRefFiles() override {
        return std::make_shared<RemoteRefFiles>(channel_, objectOf(app("MbeRefFiles")));
    }
    int32_t Visible() override { return asInt(app("Visible")); }
    void setVisible(int32_t visible) override { send("setVisible", {visible}); }
    void Quit() override { app("Quit"); }

    void withoutWaiting(const std::function<void()>& work) override;
    void whenRun(const std::function<void()>& done,
                 const std::function<void()>& unconfirmed = {}) override {
        if (channel_->posting()) {
            channel_->afterRun(done, unconfirmed);
        } else {
            done();
        }
    }

private:
    // A call whose outcome nobody reads: posted while work runs without waiting.
    void send(const std::string& member, QJsonArray args = {}) {
        if (channel_->posting()) {
            channel_->post(wire::kApplicationObject, member, std::move(args));
        } else {
            channel_->call(wire::kApplicationObject, member, std::move(args));
        }
    }
    wire::Reply app(const std::string& member, QJsonArray args = {}) {
        return channel_->call(wire::kApplicationObject, member, std::move(args));
    }
    static int64_t objectOf(const wire::Reply& reply) {
        std::optional<int64_t> id = wire::objectId(reply.result);
        // A reply that carries no object id becomes error 440 rather than a proxy with no object
        // behind it.
        if (!id) throw Error(err::AutomationError, "", "Automation error: no object returned");
        return *id;
    }

    std::shared_ptr<Channel> channel_;
};

void RemoteApplication::withoutWaiting(const std::function<void()>& work) {
    // Nested calls run inside the outer posting scope. Only the outermost one switches posting off
    // and syncs.
    if (channel_->posting()) {
        work();
        return;
    }
    channel_->setPosting(true);
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    // Posting goes off even when work threw. sync then flushes the buffer and waits, and a posted
    // failure it raises takes the place of work's own exception.
    channel_->setPosting(false);
    // A posted call that failed came before any error of work's own.
    channel_->sync();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::shared_ptr<Application> connectApplication(const std::function<bool()>& waitFor) {
    const std::string endpoint = wire::endpoint();
    while (true) {
        try {
            auto channel = std::make_shared<Channel>(endpoint);
            return std::make_shared<RemoteApplication>(channel);
        } catch (const Error&) {
            // Without a predicate, or once the predicate returns false, the connection error
            // propagates.
            if (!waitFor || !waitFor()) throw;
        }
        // Between attempts, events are handled and the pause of 50 ms goes through the current
        // clock, so an installed test clock controls it.
        clock().processEvents();
        clock().sleepMs(kConnectRetryMs);
    }
}

}  // namespace vtl::mstn
