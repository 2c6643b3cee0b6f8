// entry points arrive with the login window
