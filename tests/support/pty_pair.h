#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace vk::test {

// A pseudo-terminal pair standing in for a serial scale: the program opens slavePath() as its
// serial port; the test plays the scale on the master side. Both ends are in raw mode.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // A path of the test's own that leads to the slave and disappears at the hang-up. A program
    // that reopens its port after a hang-up must be given this one: the system hands a freed
    // /dev/pts number to the next pseudo-terminal, which may belong to another test running
    // at the same time.
    QString linkPath();

    // What the scale sends; false when the write failed.
    bool write(const QByteArray& bytes);
    // Everything the program has sent so far (without waiting).
    QByteArray readAvailable();
    // Fills the way from the program to the scale until it takes no more, as when the scale
    // stops reading: the program's next write finds the port full. Answers the bytes written.
    qint64 fillTowardsScale();
    // The speed the program last set on its side (0 when unknown).
    int slaveBaudRate() const;
    // Hangs up: the program's next read fails.
    void closeMaster();
    // Lets the test's own hold on the slave go, so a hang-up reaches the program.
    void releaseSlave();

  private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::unique_ptr<QTemporaryDir> m_linkDir;
};

}  // namespace vk::test
