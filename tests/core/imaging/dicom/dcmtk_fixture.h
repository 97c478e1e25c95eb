#pragma once

// Test fixtures for the DICOM readers: dcmtk's programs make the objects, a tiny writer of our own makes
// the malformed ones.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace orvik::dicomtest {

inline bool hasDcmtk()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dump2dcm")).isEmpty();
}

// Runs one dcmtk program to its end; a failure is a test failure with the program's own words.
inline bool runTool(const QString &program, const QStringList &args, const QString &workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(u' ').toStdString()
                      << " failed: " << p.readAllStandardError().toStdString()
                      << p.readAllStandardOutput().toStdString();
        return false;
    }
    return true;
}

// A program's standard output (and error), whatever its exit code.
inline QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAll());
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QByteArray le16s(std::initializer_list<int> words)
{
    QByteArray out;
    for (int w : words) {
        out.append(char(w & 0xFF));
        out.append(char((w >> 8) & 0xFF));
    }
    return out;
}

inline QByteArray le16s(const std::vector<quint16> &words)
{
    QByteArray out;
    for (quint16 w : words) {
        out.append(char(w & 0xFF));
        out.append(char(w >> 8));
    }
    return out;
}

// A folder where dump texts become DICOM files through dump2dcm.
class DicomMaker {
public:
    DicomMaker() { EXPECT_TRUE(dir_.isValid()); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    // The dump text's "=pixels.raw" reads `pixels` (written to the folder first). Extra arguments go
    // to dump2dcm (for example "+ti" or "-F").
    QByteArray make(const QString &dump, const QByteArray &pixels = {}, const QStringList &extra = {},
                    const QString &name = QStringLiteral("out.dcm"))
    {
        if (!pixels.isNull())
            writeFile(path(QStringLiteral("pixels.raw")), pixels);
        writeFile(path(QStringLiteral("in.dump")), dump.toUtf8());
        QStringList args = extra;
        args << QStringLiteral("-q") << path(QStringLiteral("in.dump")) << path(name);
        if (!runTool(QStringLiteral("dump2dcm"), args, dir_.path()))
            return {};
        return readFile(path(name));
    }

    // Runs a converter (dcmconv, dcmcrle, dcmcjpeg…) from one file of the folder to another.
    QByteArray convert(const QString &program, const QStringList &options, const QString &from, const QString &to)
    {
        QStringList args = options;
        args << path(from) << path(to);
        if (!runTool(program, args, dir_.path()))
            return {};
        return readFile(path(to));
    }

private:
    QTemporaryDir dir_;
};

// The head of a dump for a monochrome image; append more lines and the pixel-data line.
inline QString imageDump(int rows, int columns, int allocated, int stored, int high, int pixelRep,
                         const QString &photometric = QStringLiteral("MONOCHROME2"), int samples = 1)
{
    return QStringLiteral("(0008,0016) UI =SecondaryCaptureImageStorage\n"
                          "(0008,0018) UI [1.2.826.0.1.3680043.2.1143.1]\n"
                          "(0008,0060) CS [OT]\n"
                          "(0028,0002) US %1\n"
                          "(0028,0004) CS [%2]\n"
                          "(0028,0010) US %3\n"
                          "(0028,0011) US %4\n"
                          "(0028,0100) US %5\n"
                          "(0028,0101) US %6\n"
                          "(0028,0102) US %7\n"
                          "(0028,0103) US %8\n")
        .arg(samples)
        .arg(photometric)
        .arg(rows)
        .arg(columns)
        .arg(allocated)
        .arg(stored)
        .arg(high)
        .arg(pixelRep);
}

// A minimal writer for inputs dcmtk will not make: each call appends one element.
class RawWriter {
public:
    explicit RawWriter(bool explicitVr = true, bool big = false) : explicit_(explicitVr), big_(big) { }

    RawWriter &element(quint16 group, quint16 elem, const char *vr, const QByteArray &value)
    {
        u16(group);
        u16(elem);
        const QByteArray code(vr);
        const bool longVr = code == "OB" || code == "OW" || code == "SQ" || code == "UN" || code == "UT" || code == "OD"
            || code == "OF" || code == "OL" || code == "UC" || code == "UR";
        if (explicit_) {
            out_.append(code);
            if (longVr) {
                u16(0);
                u32(quint32(value.size()));
            } else {
                u16(quint16(value.size()));
            }
        } else {
            u32(quint32(value.size()));
        }
        out_.append(value);
        return *this;
    }
    // A header with the given 32-bit length and no value (undefined lengths, sequences, items).
    RawWriter &header(quint16 group, quint16 elem, const char *vr, quint32 length)
    {
        u16(group);
        u16(elem);
        if (explicit_ && group != 0xFFFE) {
            out_.append(vr);
            u16(0);
        }
        u32(length);
        return *this;
    }
    RawWriter &raw(const QByteArray &bytes)
    {
        out_.append(bytes);
        return *this;
    }

    QByteArray bytes() const { return out_; }

    static QByteArray part10(const QByteArray &meta, const QByteArray &dataset)
    {
        return QByteArray(128, '\0') + "DICM" + meta + dataset;
    }
    static QByteArray meta(const QString &transferSyntax)
    {
        QByteArray uid = transferSyntax.toLatin1();
        if (uid.size() % 2)
            uid.append('\0');
        return RawWriter().element(0x0002, 0x0010, "UI", uid).bytes();
    }

private:
    void u16(quint16 v)
    {
        if (big_) {
            out_.append(char(v >> 8));
            out_.append(char(v & 0xFF));
        } else {
            out_.append(char(v & 0xFF));
            out_.append(char(v >> 8));
        }
    }
    void u32(quint32 v)
    {
        if (big_) {
            u16(quint16(v >> 16));
            u16(quint16(v & 0xFFFF));
        } else {
            u16(quint16(v & 0xFFFF));
            u16(quint16(v >> 16));
        }
    }

    bool explicit_;
    bool big_;
    QByteArray out_;
};

} // namespace orvik::dicomtest
