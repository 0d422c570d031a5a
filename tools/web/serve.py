#!/usr/bin/env python3
"""Serves build/web/ on http://127.0.0.1:PORT/ (default 8080) for `make web` and the
browser tests: only on the loopback address, with the wasm type browsers want and no
caching, so a rebuilt game is what the next reload gets."""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        if os.environ.get("DEWDROP_SERVE_LOG"):
            super().log_message(*args)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = functools.partial(Handler, directory=root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Dewdrop Meadow is served on http://127.0.0.1:{server.server_address[1]}/ "
              "(Ctrl+C stops)", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
