# Copies a text file with Windows line endings (CR LF), for the files of the Windows zip that a
# user opens in Notepad. The sources keep LF.
#
#   cmake -DIN=<file> -DOUT=<file> -P crlf.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
