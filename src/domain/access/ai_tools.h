#pragma once

namespace orvik {

// The AI features of the application, in their fixed order.
enum class AiTool { radiograph, scribe, summary, pathology, etiology, outreach };

// Whether screens may offer the tool. One fixed rule for every device and role, so that every control of
// a tool (menus, palette, tiles, buttons) appears and disappears together.
constexpr bool aiToolAvailable(AiTool tool)
{
    return tool == AiTool::pathology || tool == AiTool::etiology;
}

// Whether any AI tool is offered at all.
constexpr bool aiAvailable()
{
    for (AiTool tool :
         {AiTool::radiograph, AiTool::scribe, AiTool::summary, AiTool::pathology, AiTool::etiology, AiTool::outreach})
        if (aiToolAvailable(tool))
            return true;
    return false;
}

} // namespace orvik
