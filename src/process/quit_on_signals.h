#pragma once
// Ending a program on a signal as its own quit would end it: the handler only
// writes the signal's number to a socket pair, and the event loop reads it and
// calls the program's quit. So a data file is closed, a port and its lock
// file are released and a published link is removed, as on a normal end.
// Used by airvantis, airvantis-rec and meter-sim.
#include <QObject>
#include <functional>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace airv::process {

class QuitOnSignals final : public QObject {
    Q_OBJECT
  public:
    // Catches `signalNumbers` (SIGINT, SIGTERM, ...) until destroyed, except
    // SIGHUP when the program was started ignoring it (nohup); `quit` runs on
    // the event loop once for each signal that came. One at a time per
    // process.
    QuitOnSignals(std::initializer_list<int> signalNumbers, std::function<void(int)> quit,
                  QObject* parent = nullptr);
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

    // False when the socket pair or a handler could not be set up.
    bool Ok() const { return ok_; }

  private:
    void OnReadable();

    std::function<void(int)> quit_;
    std::vector<int> signals_;  // those caught
    QSocketNotifier* notifier_ = nullptr;
    bool ok_ = false;
};

}  // namespace airv::process
