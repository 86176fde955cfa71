#include "command_run.h"

#include <exception>
#include <utility>

#include "crossing_error.h"
#include "failure.h"
#include "idle_cores.h"
#include "import_line_error.h"

namespace kraneol {
namespace {

// Staying on the record is a move: the record is stored if a field was set, else dropped.
void StoreUserEdit(Table& crossings) {
    if (!crossings.Active()) return;
    const TableState state = crossings.State();
    if (state == TableState::Edit || state == TableState::Insert)
        crossings.MoveTo(crossings.RecNo());
}

}  // namespace

CommandOutcome RunCommand(Session& session, Progress& progress,
                          const std::function<void(Progress&)>& command) {
    const IdleCoresOnly threads;
    CommandOutcome outcome;
    std::optional<ReportLines> reportBefore;
    if (&progress != &Progress::None()) reportBefore = session.report;
    const std::size_t revisionBefore = session.report.Revision();
    try {
        StoreUserEdit(session.tables.crossings);
        command(progress);
        session.tables.Flush();
    } catch (const CommandCancelled&) {
        outcome.cancelled = true;
    } catch (const ImportLineError& error) {
        outcome.failure = error.what();
        outcome.failingLine = error.Line();
    } catch (const CrossingError& error) {
        outcome.failure = error.what();
        outcome.failingCrossing =
            FailingCrossing{error.Position(), error.ControlLine(), error.SurveyLine()};
    } catch (const std::exception& error) {
        outcome.failure = error.what();
    }
    if (outcome.Done()) return outcome;

    // A failed command leaves no half-filled record behind for a later move to post. The user's
    // own edit was stored before the command began, so this drops only the command's own.
    try {
        session.tables.DropPending();
        session.tables.Flush();
    } catch (const std::exception& cleanUp) {
        outcome.failure = outcome.failure ? WithCleanUpFailure(*outcome.failure, cleanUp.what())
                                          : std::string(cleanUp.what());
    }
    if (outcome.cancelled && reportBefore && session.report.Revision() != revisionBefore)
        session.report.Restore(std::move(*reportBefore));
    return outcome;
}

}  // namespace kraneol
