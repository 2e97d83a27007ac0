#pragma once
// The real servers the export tests talk to, each started on a free loopback
// port with its files in a temporary folder and stopped at the end: the
// mosquitto broker, an InfluxDB 1.x server, and a mosquitto_sub subscriber.
// A missing program is a failure, never a skip.
#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace airv::testing {

// The full path of a program on PATH or in /usr/sbin, or empty.
QString FindProgram(const QString& name);
// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeLoopbackPort();
// Runs the event loop until `condition` holds or `ms` passed.
bool WaitFor(const std::function<bool()>& condition, int ms);

// A server process with a temporary folder; the port stays the same across
// Stop() and Start(), as for a server that is restarted.
class ServerProcess {
  public:
    virtual ~ServerProcess();
    bool Start(QString* error);
    // SIGTERM, then SIGKILL after 10 s.
    void Stop();
    bool Running() const { return process_.state() == QProcess::Running; }
    quint16 Port() const { return port_; }
    QString Folder() const { return dir_.path(); }
    QByteArray Output() { return output_ += process_.readAll(); }

  protected:
    ServerProcess();
    virtual QString Program() const = 0;
    virtual QStringList Arguments() = 0;
    // Polled after the start until true (bounded).
    virtual bool Ready() = 0;
    QTemporaryDir dir_;
    quint16 port_ = 0;
    QProcess process_;
    QByteArray output_;
};

// A CA, a server certificate for 127.0.0.1 and localhost, and a client
// certificate, all made with the openssl program in `folder`.
struct TestCertificates {
    QString ca, caKey, serverCert, serverKey, clientCert, clientKey;
};
bool MakeCertificates(const QString& folder, TestCertificates* out, QString* error);

class MosquittoBroker final : public ServerProcess {
  public:
    // Before Start(): no anonymous clients, only `user` with `password`
    // (written with mosquitto_passwd).
    void RequireLogin(const QString& user, const QString& password);
    // Before Start(): a second listener that speaks TLS with `certificates`;
    // with `requireClientCertificate` a client must show one the CA signed.
    void AddTlsListener(const TestCertificates& certificates, bool requireClientCertificate);
    quint16 TlsPort() const { return tlsPort_; }

  protected:
    QString Program() const override;
    QStringList Arguments() override;
    bool Ready() override;

  private:
    QString passwordFile_;
    QString tlsListener_;
    quint16 tlsPort_ = 0;
};

class InfluxServer final : public ServerProcess {
  public:
    // Before Start(): authentication on, with `user` as its administrator;
    // the helpers below then log in as that user.
    void EnableAuth(const QString& user, const QString& password);
    // GET /query; the JSON answer, or a null document after 10 s.
    QJsonDocument Query(const QString& database, const QString& statement);
    bool CreateDatabase(const QString& name);
    // POST /write; the HTTP status.
    int Write(const QString& database, const QByteArray& lines);

  protected:
    QString Program() const override;
    QStringList Arguments() override;
    bool Ready() override;

  private:
    QByteArray Fetch(QUrl url, const QByteArray& postBody, int* status);
    quint16 rpcPort_ = 0;
    QString user_;
    QString password_;
    bool adminMade_ = false;
};

// mosquitto_sub on `topic` with QoS 1 and a persistent session, printing
// "topic payload" lines. It reconnects by itself when the broker comes back.
class Subscriber {
  public:
    ~Subscriber();
    // Before Start(): log in (for a broker that requires it).
    void SetLogin(const QString& user, const QString& password) {
        user_ = user;
        password_ = password;
    }
    bool Start(quint16 brokerPort, const QString& topic, QString* error);
    // Every complete line received so far.
    QStringList Lines();
    void Stop();

  private:
    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
    QString user_;
    QString password_;
};

}  // namespace airv::testing
