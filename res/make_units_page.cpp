// Writes the help page of units and rates from the table the questions use, so the help
// and the program cannot disagree.
#include "questions/Question.h"
#include "questions/Units.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Within a family: the table's neighbours, then whatever pair a question form converts.
std::vector<std::pair<Unit, Unit>> FamilyPairs(UnitFamily family)
{
    std::vector<std::pair<Unit, Unit>> pairs;
    // Stores each pair with the larger unit first, so a form that converts upwards and one that
    // converts downwards give the same entry, and the search drops the second.
    auto add = [&pairs](Unit a, Unit b) {
        if (UnitOf(a).size < UnitOf(b).size)
            std::swap(a, b);
        if (std::find(pairs.begin(), pairs.end(), std::pair{a, b}) == pairs.end())
            pairs.emplace_back(a, b);
    };
    // Stays null until the family's first row is met, so a family of four rows gives three
    // neighbour pairs. Rows of other families are skipped before this changes, so they do not
    // break the chain.
    const UnitRow* previous = nullptr;
    for (const UnitRow& row : UnitTable()) {
        if (row.family != family)
            continue;
        if (previous != nullptr)
            add(previous->unit, row.unit);
        previous = &row;
    }
    // Forms may convert between units that are not neighbours; such pairs join here.
    for (const PaperKindRow& kind : PaperKinds()) {
        for (int form = 0; form < kind.formCount; ++form) {
            const Skill skill = SkillOf(kind.type, form);
            if (skill.family == family)
                add(skill.from, skill.to);
        }
    }
    // Orders by the larger unit and then by the smaller, both descending. Sizes 100, 10 and 1 may
    // arrive as (100,10), (10,1), (100,1) and leave as (100,10), (100,1), (10,1).
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return UnitOf(x.first).size != UnitOf(y.first).size
                   ? UnitOf(x.first).size > UnitOf(y.first).size
                   : UnitOf(x.second).size > UnitOf(y.second).size;
    });
    return pairs;
}

QString Page()
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<title>单位和进率表</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">\n</head>\n<body>\n"
        "<p class=\"nav\"><a href=\"index.html\">目录</a>　|　上一页：<a "
        "href=\"trouble.html\">遇到问题怎么办</a></p>\n"
        "<h1>单位和进率表</h1>\n"
        "<p>这一页的进率和程序出题、判分、讲解用的是同一张表。 大单位化成小单位，乘进率；"
        " 小单位化成大单位，除以进率。</p>\n");
    for (UnitFamily family : {UnitFamily::Money, UnitFamily::Length, UnitFamily::Area,
                              UnitFamily::Volume, UnitFamily::Weight}) {
        // Names keep the table's order and nothing sorts them, so the "large to small" line
        // printed below relies on the table listing each family that way.
        QStringList names;
        for (const UnitRow& row : UnitTable()) {
            if (row.family == family)
                names << QString::fromUtf16(row.name);
        }
        html += QStringLiteral("\n<h2>%1</h2>\n<p>从大到小：%2</p>\n")
                    .arg(FamilyName(family), names.join(QStringLiteral("、")));
        html += QStringLiteral(
            "<table class=\"grid units\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">\n"
            "<tr><th>进率</th><th>大单位化成小单位</th><th>小单位化成大单位</th></tr>\n");
        for (const auto& [larger, smaller] : FamilyPairs(family)) {
            // The larger unit comes first in a pair, so one number serves both columns: a rate of
            // 10 prints as multiply by 10 and divide by 10.
            const QString rate = QString::number(Rate(larger, smaller));
            html +=
                QStringLiteral("<tr><td>%1</td><td>%2→%3：乘%4</td><td>%3→%2：除以%4</td></tr>\n")
                    .arg(RateText(larger, smaller), UnitName(larger), UnitName(smaller), rate);
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_units_page <units.html>\n");
        return 2;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves an earlier page as it was.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Page().toUtf8()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "make_units_page: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
