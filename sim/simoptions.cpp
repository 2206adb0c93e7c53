/*
 * Turns the simulator's command-line arguments into SimOptions fields and supplies the per-model
 * defaults. parse reads the arguments from left to right. A flag option sets a boolean. Every
 * other option takes the next argument as its value, and toInt checks numeric values against a
 * range before storing them. The first bad or unknown option stops parsing and leaves an error
 * message. typeName also serves as the model check inside parse. The fault-name table maps
 * PreviewFault values to text and back, and helpText is the fixed usage text shown for --help.
 */
#include "simoptions.h"

#include <QCoreApplication>

// Only the three known model strings give a type name. Any other text gives an empty string, and
// parse reads that as an unknown model.
QString SimOptions::typeName() const
{
    if (model == QLatin1String("compact-d"))
        return QStringLiteral("Vexa Compact-D");
    if (model == QLatin1String("compact-ed"))
        return QStringLiteral("Vexa Compact-ED");
    if (model == QLatin1String("grande"))
        return QStringLiteral("Vexa Grande");
    return QString();
}

// Only "grande" has its own map. compact-d, compact-ed and any other text get "dsp1.pmd".
QString SimOptions::defaultMapName() const
{
    return model == QLatin1String("grande") ? QStringLiteral("dspgrande.pmd") : QStringLiteral("dsp1.pmd");
}

qint16 SimOptions::defaultExtra() const
{
    // 513 and below tell the panel that the microphones have no auto-sense.
    return model == QLatin1String("compact-d") ? 513 : 515;
}

// Parses with base 0, the C convention: "0x1F" is read as hex, a leading 0 as octal, anything else
// as decimal. *out is written only when the parse succeeds and the value lies in [min, max]. A
// failed call therefore leaves the target unchanged. This matters where a field is the target
// directly, such as batteryLevel or slideshowTime. For example, "0x10000" as a port parses to
// 65536, which is out of range, so it returns false and the port is left unchanged.
static bool toInt(const QString& text, int* out, int min, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok, 0);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

namespace {
// Entry i is the name of the PreviewFault enumerator whose value is i, so this order must follow
// the enum's order. Both previewFaultFromName and previewFaultName depend on that.
const char* const faultNames[] = {"none", "drop", "duplicate", "reorder", "oversize", "corrupt", "stop"};
}

// "normal" is accepted as a second name for None, alongside the table's "none". A table match
// turns its index into the enumerator, so "corrupt" at index 5 gives Corrupt. On false, *fault is
// left unchanged.
bool SimOptions::previewFaultFromName(const QString& name, PreviewFault* fault)
{
    if (name == QLatin1String("normal")) {
        *fault = PreviewFault::None;
        return true;
    }
    // The sizeof ratio gives the table's entry count, so a name added to the table is found
    // without changing this loop.
    for (int i = 0; i < int(sizeof faultNames / sizeof *faultNames); ++i) {
        if (name == QLatin1String(faultNames[i])) {
            *fault = PreviewFault(i);
            return true;
        }
    }
    return false;
}

// Indexes the table by the enumerator's value, so fault must be one of the enumerators the table
// lists.
QString SimOptions::previewFaultName(PreviewFault fault)
{
    return QString::fromLatin1(faultNames[int(fault)]);
}

// Options are applied in order over the current field values, so a repeated option keeps its last
// value. The exceptions are --drop and --refuse, which append to their lists, and --delay, which
// inserts by code, so repeating a code keeps its last delay. --help returns true as soon as it is
// reached. Options before it have already been applied, and options after it are never read.
bool SimOptions::parse(const QStringList& args, QString* error, bool* help)
{
    *help = false;
    bool modelGiven = false;
    // Stores the message and returns false, so each check can end with a single return fail(...).
    auto fail = [error](const QString& text) {
        *error = text;
        return false;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString opt = args.at(i);
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            *help = true;
            return true;
        }
        if (opt == QLatin1String("--verbose") || opt == QLatin1String("-v")) {
            verbose = true;
            continue;
        }
        if (opt == QLatin1String("--refuse-password")) {
            refusePassword = true;
            continue;
        }
        if (opt == QLatin1String("--streamer")) {
            streamer = true;
            continue;
        }
        if (opt == QLatin1String("--no-usb")) {
            usb = false;
            continue;
        }
        // Any option not handled above takes a value. So a trailing option with no value fails
        // here, even when the option is unknown: a lone "--bogus" reports a missing value, not an
        // unknown option.
        if (i + 1 >= args.size())
            return fail(QStringLiteral("missing value for %1").arg(opt));
        // The pre-increment consumes the value, and the loop's own increment then moves past it.
        const QString val = args.at(++i);
        int n = 0;
        if (opt == QLatin1String("--model")) {
            model = val;
            modelGiven = true;
            // The model is assigned before it is checked. On an unknown model, the field keeps the
            // bad text while parse returns false.
            if (typeName().isEmpty())
                return fail(QStringLiteral("unknown model %1 (compact-d, compact-ed, grande)").arg(val));
        } else if (opt == QLatin1String("--data")) {
            dataDir = val;
        } else if (opt == QLatin1String("--map")) {
            mapFile = val;
        } else if (opt == QLatin1String("--res")) {
            resDir = val;
        } else if (opt == QLatin1String("--port")) {
            // Port 0 is allowed and stands for any free port, as the field's comment says.
            if (!toInt(val, &n, 0, 65535))
                return fail(QStringLiteral("bad port %1").arg(val));
            port = quint16(n);
        } else if (opt == QLatin1String("--name")) {
            name = val;
        } else if (opt == QLatin1String("--serial")) {
            serial = val;
        } else if (opt == QLatin1String("--version")) {
            // The limit 0xFFFFFF allows three bytes, enough for the 0xMMmmpp form. For example,
            // 0x010500 is 1.5.0.
            if (!toInt(val, &n, 0, 0xFFFFFF))
                return fail(QStringLiteral("bad version %1").arg(val));
            version = n;
        } else if (opt == QLatin1String("--dsp-version")) {
            if (!toInt(val, &n, 0, 0x7FFFFFFF))
                return fail(QStringLiteral("bad DSP version %1").arg(val));
            dspVersion = n;
            dspVersionSet = true;
        } else if (opt == QLatin1String("--extra")) {
            if (!toInt(val, &n, 0, 65535))
                return fail(QStringLiteral("bad extra %1").arg(val));
            // The value is checked as 0 to 65535 and then stored through quint16 into a qint16.
            // Values above 32767 wrap negative, so 65535 is stored as -1, while 513 stays 513.
            extra = qint16(quint16(n));
            extraSet = true;
        } else if (opt == QLatin1String("--seed")) {
            bool ok = false;
            // Uses base 0 like toInt, but accepts the whole unsigned 32-bit range, which needs no
            // range check.
            seed = val.toUInt(&ok, 0);
            if (!ok)
                return fail(QStringLiteral("bad seed %1").arg(val));
        } else if (opt == QLatin1String("--password")) {
            password = val;
        } else if (opt == QLatin1String("--battery")) {
            // The three words are tried first, and anything else must be a level from 0 to 100.
            // "55" sets batteryLevel to 55 and the mode to Pinned. "101" fails toInt, leaves
            // batteryLevel unchanged and reports an error.
            if (val == QLatin1String("auto"))
                battery = BatteryMode::Auto;
            else if (val == QLatin1String("battery"))
                battery = BatteryMode::OnBattery;
            else if (val == QLatin1String("unsupported"))
                battery = BatteryMode::Unsupported;
            else if (toInt(val, &batteryLevel, 0, 100))
                battery = BatteryMode::Pinned;
            else
                return fail(QStringLiteral("bad battery mode %1").arg(val));
        } else if (opt == QLatin1String("--slideshow")) {
            if (!toInt(val, &slideshowTime, 0, 0x7FFFFFFF))
                return fail(QStringLiteral("bad slide-show time %1").arg(val));
        } else if (opt == QLatin1String("--storage")) {
            if (!toInt(val, &storageTotalMb, 1, 0x7FFFFFFF))
                return fail(QStringLiteral("bad storage size %1").arg(val));
        } else if (opt == QLatin1String("--songs")) {
            if (!toInt(val, &songs, 0, 100000))
                return fail(QStringLiteral("bad song count %1").arg(val));
        } else if (opt == QLatin1String("--delay")) {
            // Expects exactly CODE:MS. "280:1500" maps code 280 to 1500 ms, while "280" or
            // "280:1:2" is rejected. Code 0 is rejected because codes start at 1.
            const QStringList parts = val.split(QLatin1Char(':'));
            int code = 0, ms = 0;
            if (parts.size() != 2 || !toInt(parts[0], &code, 1, 0x7FFF) || !toInt(parts[1], &ms, 0, 600000))
                return fail(QStringLiteral("bad delay %1 (CODE:MS)").arg(val));
            delayMs.insert(code, ms);
        } else if (opt == QLatin1String("--drop")) {
            if (!toInt(val, &n, 1, 0x7FFF))
                return fail(QStringLiteral("bad code %1").arg(val));
            dropCodes.append(n);
        } else if (opt == QLatin1String("--refuse")) {
            if (!toInt(val, &n, 1, 0x7FFF))
                return fail(QStringLiteral("bad code %1").arg(val));
            refuseCodes.append(n);
        } else if (opt == QLatin1String("--close-after")) {
            if (!toInt(val, &closeAfter, 0, 0x7FFFFFFF))
                return fail(QStringLiteral("bad frame count %1").arg(val));
        } else if (opt == QLatin1String("--garbage")) {
            if (!toInt(val, &garbage, 0, 4096))
                return fail(QStringLiteral("bad byte count %1").arg(val));
        } else if (opt == QLatin1String("--status")) {
            // The lower bound is the most negative 32-bit int, so negative replies such as "-5"
            // are accepted along with every positive int.
            if (!toInt(val, &n, int(0x80000000), 0x7FFFFFFF))
                return fail(QStringLiteral("bad status %1").arg(val));
            status = n;
        } else if (opt == QLatin1String("--streamer-version")) {
            if (!toInt(val, &n, 0, 0xFFFFFF))
                return fail(QStringLiteral("bad version %1").arg(val));
            streamerVersion = n;
        } else if (opt == QLatin1String("--cameras")) {
            if (!toInt(val, &cameras, 1, 16))
                return fail(QStringLiteral("bad camera count %1 (1-16)").arg(val));
        } else if (opt == QLatin1String("--fps")) {
            if (!toInt(val, &fps, 1, 60))
                return fail(QStringLiteral("bad frame rate %1 (1-60)").arg(val));
        } else if (opt == QLatin1String("--preview-size")) {
            // Splits on 'x': "640x360" gives 640 by 360. Width must be 16 to 1920 and height 16 to
            // 1080, and anything other than two parts fails.
            const QStringList parts = val.split(QLatin1Char('x'));
            int w = 0, h = 0;
            if (parts.size() != 2 || !toInt(parts[0], &w, 16, 1920) || !toInt(parts[1], &h, 16, 1080))
                return fail(QStringLiteral("bad preview size %1 (WxH)").arg(val));
            previewSize = QSize(w, h);
        } else if (opt == QLatin1String("--preview-fault")) {
            // Shares the name table with previewFaultName, so the accepted words are the table's
            // plus "normal".
            if (!previewFaultFromName(val, &previewFault))
                return fail(QStringLiteral("bad preview fault %1").arg(val));
        } else {
            return fail(QStringLiteral("unknown option %1").arg(opt));
        }
    }
    // --streamer alone is an Orvo by itself; with --model the Orvo stands beside the mixer.
    mixer = !streamer || modelGiven;
    return true;
}

// The text is fixed and does not show any parsed values. The defaults it lists have to be kept in
// step with the member initializers in the header by hand.
QString SimOptions::helpText()
{
    return QStringLiteral(
        "Usage: vexa-sim --model compact-d|compact-ed|grande [options]\n"
        "A simulated Vexa mixer: answers discovery and the RPC protocol on TCP and UDP.\n"
        "\n"
        "  --model M            compact-d (default), compact-ed or grande\n"
        "  --data DIR           data folder (default: a per-user folder per model)\n"
        "  --port N             TCP and UDP port (default 2304; 0 picks a free one)\n"
        "  --name NAME          device name (default: mixerName of presets.ini, else Vexa)\n"
        "  --serial S           serial number (default SIM0001)\n"
        "  --version V          software version, 0xMMmmpp (default 0x010500)\n"
        "  --dsp-version V      DSP program version announced (default: the map's)\n"
        "  --extra N            extra descriptor field (default 513 compact-d, 515 others)\n"
        "  --map FILE           DSP map file (default: the model's map of the resource folder)\n"
        "  --res DIR            resource folder holding the maps\n"
        "  --seed N             seed of the simulated signals (default 1)\n"
        "  --password P         access password while presets.ini sets none (default 574209)\n"
        "  --battery MODE       auto, a pinned level 0-100, battery or unsupported\n"
        "  --slideshow N        slide-show time reported (default 0)\n"
        "  --storage MB         size of the internal memory reported (default 7450)\n"
        "  --songs N            fill the internal memory with at least N songs\n"
        "  --no-usb             start with the USB stick pulled out\n"
        "  --verbose, -v        log one line per request on standard output\n"
        "\n"
        "The Orvo streamer (alone with --streamer, beside the mixer with --model M --streamer):\n"
        "  --streamer           announce and serve an Orvo streamer with cameras and a live preview\n"
        "  --streamer-version V its software version, 0xMMmmpp (default 0x010203)\n"
        "  --cameras N          number of cameras, 1-16 (default 4)\n"
        "  --fps N              preview frames per second (default 25)\n"
        "  --preview-size WxH   preview picture size (default 640x360)\n"
        "  --preview-fault F    none, drop, duplicate, reorder, oversize, corrupt or stop\n"
        "\n"
        "Faults:\n"
        "  --refuse-password    refuse every access password\n"
        "  --delay CODE:MS      answer requests of CODE after MS milliseconds\n"
        "  --drop CODE          never answer requests of CODE\n"
        "  --refuse CODE        answer requests of CODE with an empty reply (not done)\n"
        "  --close-after N      close a connection after answering N requests\n"
        "  --garbage N          write N stray bytes before every frame sent\n"
        "  --status N           value answered to the status poll (default 0)\n"
        "\n"
        "Control lines on standard input (answered with a line starting \"ok\" or \"error\"):\n"
        "  password accept|refuse   delay CODE MS   drop CODE on|off   refuse CODE on|off\n"
        "  close-after N\n"
        "  garbage N   status N   battery auto|LEVEL|battery|unsupported\n"
        "  unknown CODE          send a request the panel does not know to every panel\n"
        "  block ID HEX          set a block's full data and notify every panel (264)\n"
        "  get ID                print a block's full data as hex\n"
        "  talk MIC on|off|auto  force a microphone to talk or stay silent\n"
        "  preset                print the current preset\n"
        "  store NAME            store the present state as preset NAME (as 257 does)\n"
        "  recall NAME [FLAG]    recall preset NAME as a wall button would (as 256 does,\n"
        "                        flag 1 by default): 264 and 259 to every panel\n"
        "  usb insert|remove     plug the USB stick in or pull it out\n"
        "  songs N               fill the internal memory with at least N songs\n"
        "  break-song ROW        make a song of the current group unplayable\n"
        "  player                print the player's state\n"
        "  recorder              print the recorder's state\n"
        "  list                  print the songs of the current group\n"
        "  connections           print the number of connected and admitted panels\n"
        "  streaming on|off      the Orvo streams or stops (the recorder refuses while it streams)\n"
        "  preview FAULT [N]     preview fault for the next N frames (default: until changed)\n"
        "  camera I ok|connecting|stop [WxH]   a camera's state and resolution\n"
        "  cameras N   auto on|off   active I   the Orvo's camera count, selection, camera\n"
        "  orvo                  print the Orvo's state\n"
        "  quit\n");
}
