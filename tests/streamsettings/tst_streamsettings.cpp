/*
 * Checks StreamSettings, a table of key=value text lines. parse() replaces the whole table.
 * value() falls back to the given default for a missing key. setValue() and toByteArray() write
 * lines sorted by key, and that text reads back into the same table. Values with outer blanks,
 * surrounding quotes or line breaks are written so that reading them back neither changes them nor
 * adds entries. A table handed over through table() and setTable() is not shared afterwards.
 */
#include "link/streamsettings.h"

#include <QtTest>

using Table = QMap<QString, QString>;
// Registers Table with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Table)

class TestStreamSettings : public QObject {
    Q_OBJECT

    static Table strings(const StreamSettings& s)
    {
        // Values are compared as strings, because setValue can store non-string values such as the
        // int 3.
        Table t;
        for (auto it = s.table().cbegin(); it != s.table().cend(); ++it)
            t.insert(it.key(), it.value().toString());
        return t;
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Table>("expected");
        QTest::newRow("blanks around key and value") << QByteArray("a = 1\n") << Table{{"a", "1"}};
        QTest::newRow("empty value") << QByteArray("b=\n") << Table{{"b", ""}};
        // Lines starting with '=', lines without '=' and section headers all give no entry.
        QTest::newRow("leading equals, no equals, section")
            << QByteArray("=x\nplain line\n[General]\nk=v\n") << Table{{"k", "v"}};
        // A key that is blank after trimming is dropped.
        QTest::newRow("blank key") << QByteArray("   = 5\n") << Table{};
        QTest::newRow("quoted value keeps inner blanks") << QByteArray("q=\"  two words \"\n") << Table{{"q", "  two words "}};
        // Quotes are stripped only when the value both starts and ends with one. A single quote
        // character counts as neither.
        QTest::newRow("quote at start only") << QByteArray("q=\"open\n") << Table{{"q", "\"open"}};
        QTest::newRow("lone quote") << QByteArray("q=\"\n") << Table{{"q", "\""}};
        QTest::newRow("repeated key keeps last") << QByteArray("k=1\nk=2\n") << Table{{"k", "2"}};
        QTest::newRow("value with equals") << QByteArray("url=a=b\n") << Table{{"url", "a=b"}};
        // '#' and ';' do not start comments here.
        QTest::newRow("comment characters are key text") << QByteArray("#c=1\n;d=2\n") << Table{{"#c", "1"}, {";d", "2"}};
        // The CR is removed, and a last line without a newline is still read.
        QTest::newRow("CRLF and no final newline") << QByteArray("a=1\r\nb=2") << Table{{"a", "1"}, {"b", "2"}};
        QTest::newRow("empty text") << QByteArray() << Table{};
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(Table, expected);
        // Starting from old=1 shows that parse replaces the table: no expected table contains old.
        StreamSettings s(QByteArray("old=1\n"));
        s.parse(text);
        QCOMPARE(strings(s), expected);
    }

    void readWithDefaultAndWrite()
    {
        StreamSettings s(QByteArray("LeftCnt=6\n"));
        QCOMPARE(s.value("LeftCnt", 4).toInt(), 6);
        QCOMPARE(s.value("RightCnt", 4).toInt(), 4);
        s.setValue("RightCnt", 3);
        s.setValue("LeftCnt", "7");
        QCOMPARE(s.value("RightCnt", 4).toInt(), 3);
        // One line per key in key order, each ending with a newline.
        QCOMPARE(s.toByteArray(), QByteArray("LeftCnt=7\nRightCnt=3\n"));
    }

    void roundTripSortsByKey()
    {
        StreamSettings s;
        s.setValue("List2", "b");
        s.setValue("List10", "c");
        s.setValue("List1", "a");
        s.setValue("Name", "Cappella Maggiore");
        s.setValue("empty", "");
        // The order is plain string order, so "List10" comes before "List2" and upper case before
        // "empty".
        QCOMPARE(s.toByteArray(), QByteArray("List1=a\nList10=c\nList2=b\nName=Cappella Maggiore\nempty=\n"));
        StreamSettings back(s.toByteArray());
        QCOMPARE(strings(back), strings(s));
    }

    // Values the parser would alter, and line breaks that would add entries, still come back.
    void writeProtectsAwkwardValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("leading and trailing blanks") << " padded " << " padded ";
        QTest::newRow("surrounding quotes") << "\"quoted\"" << "\"quoted\"";
        // The line break becomes a blank, so no second entry appears.
        QTest::newRow("line break") << "one\nevil=1" << "one evil=1";
    }
    void writeProtectsAwkwardValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        StreamSettings s;
        s.setValue("k", value);
        StreamSettings back(s.toByteArray());
        // Exactly one key must come back.
        QCOMPARE(back.keys(), QStringList{"k"});
        QCOMPARE(back.value("k", QString()).toString(), readBack);
    }

    void copiesAreIndependent()
    {
        StreamSettings a(QByteArray("x=1\n"));
        StreamSettings b;
        // a's entries are copied into b, so b's later change leaves a at 1.
        b.setTable(a.table());
        b.setValue("x", "2");
        QCOMPARE(a.value("x", 0).toInt(), 1);
        QCOMPARE(b.value("x", 0).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStreamSettings)
#include "tst_streamsettings.moc"
