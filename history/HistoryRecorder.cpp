#include "history/HistoryRecorder.h"

#include "platform/MessageBox.h"

#include <QDir>

namespace {
// Hand-ins kept in memory while the file cannot be written: a whole day's practice.
constexpr std::size_t kMaxPending = 200;
} // namespace

HistoryRecorder::HistoryRecorder(QString path, HistoryStore::Options options)
    : m_path(std::move(path)), m_options(options)
{
}

HistoryRecorder::~HistoryRecorder() = default;

HistoryStore* HistoryRecorder::Store(bool report)
{
    if (m_store == nullptr)
        m_store = std::make_unique<HistoryStore>();
    if (!m_store->isOpen())
        m_store->Open(m_path, m_options);
    if (report)
        Report();
    return m_store->isOpen() ? m_store.get() : nullptr;
}

bool HistoryRecorder::Record(HandIn handIn)
{
    if (handIn.handInNumber <= 1)
        ++m_paperCount;
    m_pending.push_back({std::move(handIn), m_paperCount});
    if (m_pending.size() > kMaxPending)
        m_pending.erase(m_pending.begin());
    const bool written = Store(false) != nullptr && Flush();
    Report();
    return written;
}

bool HistoryRecorder::Flush()
{
    std::size_t done = 0;
    for (; done < m_pending.size(); ++done) {
        const Pending& p = m_pending[done];
        const bool first = p.handIn.handInNumber <= 1;
        const auto known = m_paperIds.find(p.paper);
        qint64 paperId = first || known == m_paperIds.end() ? 0 : known->second;
        if (!m_store->Record(p.handIn, &paperId))
            break;
        if (first)
            m_paperIds = {{p.paper, paperId}}; // only the latest paper gets corrections
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
    return m_pending.empty();
}

void HistoryRecorder::Report()
{
    if (m_store == nullptr)
        return;
    if (!m_setAsideTold && !m_store->setAsidePath().isEmpty()) {
        m_setAsideTold = true;
        AfxMessageBox(
            QStringLiteral("成绩记录文件已损坏，已改名保存为：\n%1\n以后的成绩记在新的文件里。")
                .arg(QDir::toNativeSeparators(m_store->setAsidePath())));
    }
    if (!m_faultTold && m_store->fault() != HistoryFault::None) {
        m_faultTold = true;
        AfxMessageBox(
            QStringLiteral(
                "成绩记录无法保存：%1。\n试卷照常批改和订正，只是成绩暂时记不下来。\n文件：%2")
                .arg(m_store->faultText(), QDir::toNativeSeparators(m_path)));
    }
}
