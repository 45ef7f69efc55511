# Project code is built warning-free; third-party headers are included as system headers.
function(qel_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
