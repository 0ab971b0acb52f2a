# The layer check passes on the real tree and names every broken rule in a small tree
# that breaks each rule once:
#   cmake -DPROJECT_ROOT=<repository> -P tests/layers/CheckLayerRules.cmake
set(check "${PROJECT_ROOT}/cmake/CheckLayers.cmake")

execute_process(COMMAND "${CMAKE_COMMAND}" "-DOSTREL_SOURCE_ROOT=${PROJECT_ROOT}" -P "${check}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The layer check fails on the real tree:\n${out}${err}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" "-DOSTREL_SOURCE_ROOT=${CMAKE_CURRENT_LIST_DIR}/broken" -P "${check}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
    message(FATAL_ERROR "The layer check accepted a tree with wrong includes")
endif()
foreach(expected
        "src/presets/ReachesUp.cpp: includes \"editor/PluginEditor.h\", but presets may use only presets, state, dsp"
        "src/plugin/Relative.cpp: includes \"../presets/OstrelDelayPresets.h\""
        "src/dsp/UsesJuce.h: includes <juce_core/juce_core.h>"
        "src/editor/ReachesIntoEngine.cpp: includes \"dsp/OstrelDelayEngine.h\", but the editor may use only")
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The layer check did not report: ${expected}\nIt said:\n${err}")
    endif()
endforeach()
foreach(accepted "dsp/OstrelDelayTopology.h" "plugin/PluginProcessor.h")
    string(FIND "${err}" "\"${accepted}\"" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "The layer check refused an allowed include: ${accepted}\n${err}")
    endif()
endforeach()
