// main window arrives with its issue
