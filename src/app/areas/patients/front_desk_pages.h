#pragma once

namespace orvik {

// The front desk's worklist pages over the appointment stores: "TodayPage" and "FlowBoardPage".
void registerFrontDeskPages();

} // namespace orvik
