#!/usr/bin/env python3
"""Serves the web build's page (build/web/page) on this machine and prints its address.

   app/web/serve.py PAGE_DIR [--port N]     (port 0: any free one)

Listens on 127.0.0.1 only. The module is sent as application/wasm, so the browser compiles it
while it downloads; nothing is cached, so a rebuilt page is what a reload shows.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the page's own requests are three files


def serve(page_dir, port):
    """Starts the server; returns it (serve_forever is the caller's)."""
    handler = functools.partial(Handler, directory=page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    try:
        server = serve(args.page_dir, args.port)
    except OSError as e:
        print(f"web: cannot listen on 127.0.0.1:{args.port}: {e.strerror} (PORT=... for another)",
              file=sys.stderr)
        return 1
    host, port = server.server_address
    print(f"web: Harbour is at http://{host}:{port}/ (Ctrl+C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
