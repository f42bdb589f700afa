/*
 * Finds out whether a job handed to a CUPS queue was taken, by comparing the newest job id there
 * before and after. before() has to run ahead of the submission and stores that id; after() has to
 * follow on the same thread with no other CUPS request between, because it reads that thread's
 * last CUPS status. An id that has not grown is reported as a refusal, with the server's answer
 * and the queue's state message as the reason.
 */
#include "PrintServerWatch.h"

#include <QPrinter>

#ifdef TVM_HAVE_CUPS
#include <cups/cups.h>
#endif

#include <algorithm>

namespace tvm {

namespace {

bool toQueue(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

#ifdef TVM_HAVE_CUPS

// A destination "queue/instance" is the queue "queue" to the server.
QByteArray queueOf(const QPrinter &printer)
{
    return printer.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
}

struct Jobs
{
    cups_job_t *list = nullptr;
    int count = 0;

    explicit Jobs(const QByteArray &queue)
    {
        // Asks for the current user's jobs only, finished ones included, so a short job that is
        // done before after() looks is still found. A failed query returns -1, which becomes 0 and
        // reads as an empty list.
        count = std::max(0, cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.constData(), 1, CUPS_WHICHJOBS_ALL));
    }
    ~Jobs() { cupsFreeJobs(count, list); }
    Jobs(const Jobs &) = delete;
    Jobs &operator=(const Jobs &) = delete;

    // Compares ids instead of relying on the list's order. Null for an empty list; the pointer
    // leads into list and is good only while this object lives.
    const cups_job_t *newest() const
    {
        const cups_job_t *best = nullptr;
        for (int i = 0; i < count; ++i) {
            if (!best || list[i].id > best->id)
                best = &list[i];
        }
        return best;
    }
};

// The queue's own words on its state ("printer-state-message"): the reason given when it
// was told to reject jobs, or what went wrong at the printer.
QString stateMessage(const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // cupsDoRequest() frees the request, so only the response is deleted here. Without a response
    // no attribute is found and the text stays empty.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString text;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        text = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(response);
    return text;
}

QString withReason(QString text, QString reason)
{
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);  // the sentence goes on after it
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

#endif

}  // namespace

void PrintServerWatch::before(const QPrinter &printer)
{
    m_newestJob = 0;
#ifdef TVM_HAVE_CUPS
    if (!toQueue(printer))
        return;
    const Jobs jobs(queueOf(printer));
    if (const cups_job_t *job = jobs.newest())
        m_newestJob = job->id;
#else
    Q_UNUSED(printer);
#endif
}

QString PrintServerWatch::after(const QPrinter &printer)
{
#ifdef TVM_HAVE_CUPS
    if (!toQueue(printer))
        return {};
    // The last request of this thread was the job's submission: its answer first, before
    // the questions below replace it.
    const ipp_status_t status = cupsLastError();
    const QString answer = QString::fromUtf8(cupsLastErrorString());
    const QByteArray queue = queueOf(printer);
    const QString name = QString::fromUtf8(queue);
    const Jobs jobs(queue);
    const cups_job_t *job = jobs.newest();
    // With 41 stored by before(), a newest id of 41 means that no job arrived, while 42 is the new
    // one.
    if (!job || job->id <= m_newestJob) {
        // The text of a success status would explain nothing, so it is dropped and the queue's
        // state stands alone.
        QString reason = status > IPP_STATUS_OK_EVENTS_COMPLETE ? answer : QString();
        const QString state = stateMessage(queue);
        if (!state.isEmpty() && !reason.contains(state))
            reason = reason.isEmpty() ? state : reason + QStringLiteral(" (") + state + QLatin1Char(')');
        return withReason(QStringLiteral("the printer \"%1\" refused the job").arg(name), reason);
    }
    // The job was taken but has already ended badly; what happens to it after this look goes
    // unnoticed.
    if (job->state == IPP_JSTATE_ABORTED || job->state == IPP_JSTATE_CANCELED
        || job->state == IPP_JSTATE_STOPPED)
        return withReason(QStringLiteral("the printer \"%1\" stopped the job").arg(name),
                          stateMessage(queue));
    return {};
#else
    Q_UNUSED(printer);
    return {};
#endif
}

bool PrintServerWatch::serverAnswers()
{
#ifdef TVM_HAVE_CUPS
    // Waits at most 2000 milliseconds for the connection.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000,
                                nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
#else
    return false;
#endif
}

}  // namespace tvm
