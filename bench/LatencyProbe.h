// Follows numbered reports on their way from the pen to the main thread: every stage
// stamps the moment a report passes it, and the main-thread slot at the end tells the
// injecting thread that its report has arrived.
#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <vector>

class LatencyProbePrivate;

class LatencyProbe : public QObject
{
    Q_OBJECT

public:
    enum Stage { Injected, Read, Decoded, Delivered, StageCount };

    // Room for the reports numbered 0 to reports - 1 (at most 65536).
    explicit LatencyProbe(int reports, QObject* parent = nullptr);
    ~LatencyProbe() override;

    // The report that carries a number: a custom-key report, key and state being the
    // number's low and high byte, so it decodes to exactly one sigCustomButton.
    static QByteArray report(int sequence);
    // The number of such a report, or -1 for any other report.
    static int sequenceOf(const QByteArray& report);
    static int sequenceOf(int key, int state);

    // Notes now as the moment the report passed the stage. Any thread.
    void stamp(Stage stage, int sequence);
    // Waits until the report has reached slotCustomButton; false after timeoutMs.
    bool waitDelivered(int sequence, int timeoutMs);
    // Time from one stage to a later one for every report from first on, in nanoseconds.
    std::vector<int64_t> durations(Stage from, Stage to, int first) const;

public slots:
    void slotCustomButton(int key, int state);

private:
    LatencyProbePrivate* d;
};
